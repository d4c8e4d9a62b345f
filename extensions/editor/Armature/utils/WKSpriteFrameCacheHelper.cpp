/*
 * Forwards a property list and its texture path to the engine's shared sprite-frame cache, and
 * does nothing when either path is null.
 */
#include "extensions/editor/Armature/utils/WKSpriteFrameCacheHelper.h"

#include "engine/sprites/WKSpriteFrameCache.h"

namespace wick {
namespace extension {

WKSpriteFrameCacheHelper* WKSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper() {
    // Created on the first call and never deleted, so the pointer stays valid until the process
    // ends.
    static WKSpriteFrameCacheHelper* s_helper = new WKSpriteFrameCacheHelper();
    return s_helper;
}

void WKSpriteFrameCacheHelper::addSpriteFrameFromFile(const char* plistPath, const char* imagePath) {
    if (!plistPath || !imagePath) {
        return;
    }
    WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFileTextureFile(plistPath, imagePath);
}

}  // namespace extension
}  // namespace wick
