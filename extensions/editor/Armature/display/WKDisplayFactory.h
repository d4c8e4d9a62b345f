#pragma once

namespace wick {

class WKParticleSystem;

namespace extension {

class WKArmature;
class WKBone;
class WKDecorativeDisplay;
class WKSkin;

// Makes the node of a display description and keeps it placed by its bone:
// a skin (a sprite frame of the cache, placed within the bone by its skin
// data, anchored at the texture's pivot, with a collider detector when the
// texture has contours), a nested armature, or a particle system. A nested
// armature that would contain itself, or nests deeper than a fixed limit,
// is not made (log line); nor is one past the number of nested armatures
// its outermost armature may build (one log line per outermost armature).
// No state.
class WKDisplayFactory {
public:
    // By the description's type; other types make nothing.
    static void createDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay);
    static void createSpriteDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay);
    static void createArmatureDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay);
    static void createParticleDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay);
    // Anchor point from the texture's pivot, contours into a detector.
    static void initSpriteDisplay(WKBone* bone, WKDecorativeDisplay* decoDisplay, const char* displayName,
                                  WKSkin* skin);

    // Per frame: places the bone's display (skins only when `dirty`), runs a
    // nested armature or particle system, and moves the colliders when
    // `dirty`.
    static void updateDisplay(WKBone* bone, float dt, bool dirty);
    static void updateParticleDisplay(WKBone* bone, WKParticleSystem* particleSystem, float dt);
    static void updateArmatureDisplay(WKBone* bone, WKArmature* armature, float dt);
};

}  // namespace extension
}  // namespace wick
