// Sprite sheets: the frame file of a sheet whose texture is a small PNG
// under the resource root, then the frames it named.
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzImages.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
    wkfuzz::putSheetImages(wkfuzz::Env::get());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    const std::string name = env.put("sheet.plist", data, size);
    WKSpriteFrameCache* cache = WKSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(name.c_str());
    static const char* const kNames[] = {"a.png", "b.png", "hero_01.png", "rotated.png", ""};
    for (const char* frameName : kNames) {
        WKSpriteFrame* frame = cache->spriteFrameByName(frameName);
        if (frame) {
            WKSprite* sprite = WKSprite::createWithSpriteFrame(frame);
            (void)sprite;
        }
    }
    cache->removeSpriteFramesFromFile(name.c_str());
    env.drain();
}
