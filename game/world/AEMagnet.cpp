/*
 * Steps a sprite through a short loop of numbered frames, with frameIndex carrying the place in
 * the loop from call to call.
 */
#include "game/world/AEMagnet.h"

#include <cstdio>

#include "engine/base/WKLog.h"
#include "game/world/WorldSprites.h"

namespace {

const int32_t kAuraFrames = 4;

}  // namespace

AEMagnet::AEMagnet() : frameIndex(0) {}

AEMagnet::~AEMagnet() {}

void AEMagnet::initWithPosition(const wick::WKPoint& position) {
    if (!initWithSpriteFrameName("magnet_1.png")) {
        // A damaged resource folder: an aura that shows nothing.
        wick::WKLog("aura frame magnet_1.png is not in the frame cache; the aura shows nothing");
        init();
    }
    frameIndex = 1;
    setPosition(position);
}

void AEMagnet::nextFrame() {
    // frameIndex names the frame to show next: after frame 4 it stands at 5 and wraps to 1 here,
    // before the name is built.
    if (frameIndex > kAuraFrames) {
        frameIndex = 1;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "magnet_%d.png", static_cast<int>(frameIndex));
    WorldSprites::showFrame(this, name);
    ++frameIndex;
}
