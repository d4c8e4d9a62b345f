#pragma once

namespace wick {
namespace extension {

// Passes the armature module's sprite-sheet loads on to the engine's
// sprite-frame cache. No state; one process-wide instance, made on first
// use.
class WKSpriteFrameCacheHelper {
public:
    static WKSpriteFrameCacheHelper* sharedSpriteFrameCacheHelper();

    // Loads the frames of the property list with the given texture file;
    // nothing when the texture cannot be loaded.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);

private:
    WKSpriteFrameCacheHelper() = default;
    WKSpriteFrameCacheHelper(const WKSpriteFrameCacheHelper&) = delete;
    WKSpriteFrameCacheHelper& operator=(const WKSpriteFrameCacheHelper&) = delete;
};

}  // namespace extension
}  // namespace wick
