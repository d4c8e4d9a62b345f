#pragma once

#include "engine/base/WKObject.h"

namespace wick {
class WKLayer;
class WKScheduler;
}  // namespace wick

// Keeps layers of the platform side (banners, presented screens) above
// everything in the director's running scene. A kept layer is added to the
// running scene at its z order and moved to the new running scene whenever
// the scene changes (checked every frame), so a scene replacement never
// takes it away. The layers are drawn with engine nodes only.
//
// Main thread only.
class FrameworkOverlay : public wick::WKObject {
public:
    // z orders of the kept layers: banners under presented screens.
    static constexpr int kBannerZOrder = 1 << 29;
    static constexpr int kScreenZOrder = 1 << 30;

    // Keeps the layer (retained) at the z order; attaches it at once when a
    // scene is running.
    static void keep(wick::WKLayer* layer, int zOrder);
    // Removes the layer from its scene (with cleanup) and lets it go.
    static void release(wick::WKLayer* layer);
    // Moves every kept layer to the running scene where it is elsewhere.
    static void attachAll();

private:
    FrameworkOverlay();
    ~FrameworkOverlay() override;
    static FrameworkOverlay* shared();
    void tick(float dt);
    void scheduleOn(wick::WKScheduler* scheduler);
};
