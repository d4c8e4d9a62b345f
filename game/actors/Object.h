#pragma once

#include "engine/nodes/WKNode.h"

namespace wick {
class WKDictionary;
class WKSprite;
class WKString;
}  // namespace wick

// Base of the game's animated actors (the hero and the enemies): a plain node
// that owns one sprite child and a table of named frame animations read from
// "animations.plist". It plays one named animation at a time on its sprite
// and calls onAnimationFinished whenever one has played to its end; the
// actors drive their state machines from that hook.
//
// The actor node itself stays at the origin of the gameplay layer with zero
// size; everything visible happens on `sprite`, so a sprite position is a
// position in the gameplay layer.
//
// The cached sequences retain the actor through their end call, so actor and
// cache hold each other until onExit empties the cache. An actor that has
// left the scene is never started again: after onExit, runAnimation does
// nothing and getAnimationDuration answers -1.
//
// A missing table, actor, animation, key or frame is logged and leaves that
// animation (or frame) out; running an absent animation does nothing.
class Object : public wick::WKNode {
public:
    Object();
    // Releases tables that onExit did not (an actor that never ran).
    ~Object() override;

    // Sprite and table null, a new empty action cache; true.
    bool init() override;
    // Releases the two tables and nothing else: the node's own exit
    // processing is not run.
    void onExit() override;

    // Reads "animations.plist" (again for every actor) and builds the named
    // animations of the actor.
    void loadAnimations(wick::WKString* actorName);
    // Plays the named animation on `sprite`.
    void runAnimation(wick::WKString* name);
    void runAnimation(const char* name);
    // Stops every other animation of this actor on the target, then plays the
    // named one from its first frame.
    void runAnimationOnNode(wick::WKString* name, wick::WKNode* target);
    // Stops every cached animation of this actor on the target; a stopped
    // animation calls no hook.
    void stopAnimationsOnNode(wick::WKNode* target);
    // End step of every cached sequence: calls the hook with `sprite`.
    void animationEnded();
    // Called once per animation played to its end; does nothing here.
    virtual void onAnimationFinished(wick::WKNode* sprite);
    // Frames / fps of the named animation; -1 when there is none.
    float getAnimationDuration(wick::WKString* name);
    float getAnimationDuration(const char* name);

    // The visible sprite, a child of the actor; null until the subclass makes it.
    wick::WKSprite* sprite;
    // Owned: animation name to WKAnimation; null until loadAnimations.
    wick::WKDictionary* animationTable;
    // Owned: animation name to the cached sequence that plays it.
    wick::WKDictionary* animationActions;
};
