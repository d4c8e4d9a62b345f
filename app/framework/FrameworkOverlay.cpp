/*
 * Holds one static list of retained layers and puts them back into whatever scene is running. keep
 * adds to the list, schedules the shared object's tick and attaches at once; from then on tick
 * calls attachAll, which compares a layer's parent with the running scene. release takes the layer
 * off the list before removing it, so a later tick cannot attach it again.
 */
#include "app/framework/FrameworkOverlay.h"

#include <algorithm>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"

namespace {

struct KeptLayer {
    wick::WKLayer* layer;
    int zOrder;
};

std::vector<KeptLayer>& keptLayers() {
    static std::vector<KeptLayer> s_layers;
    return s_layers;
}

}  // namespace

FrameworkOverlay::FrameworkOverlay() {}

FrameworkOverlay::~FrameworkOverlay() {}

FrameworkOverlay* FrameworkOverlay::shared() {
    static FrameworkOverlay* s_overlay = new FrameworkOverlay();
    return s_overlay;
}

void FrameworkOverlay::scheduleOn(wick::WKScheduler* scheduler) {
    // Scheduling again only keeps the timer; a new director's scheduler
    // gets one of its own.
    if (scheduler) {
        scheduler->scheduleSelector(schedule_selector(FrameworkOverlay::tick), this, 0.0f, false);
    }
}

void FrameworkOverlay::tick(float dt) {
    attachAll();
}

void FrameworkOverlay::keep(wick::WKLayer* layer, int zOrder) {
    if (!layer) {
        return;
    }
    std::vector<KeptLayer>& layers = keptLayers();
    // A layer kept twice stays one entry with its first z order and one retain, so a single
    // release undoes both calls.
    if (std::none_of(layers.begin(), layers.end(), [layer](const KeptLayer& kept) { return kept.layer == layer; })) {
        layer->retain();
        layers.push_back({layer, zOrder});
    }
    shared()->scheduleOn(wick::WKDirector::sharedDirector()->getScheduler());
    attachAll();
}

void FrameworkOverlay::release(wick::WKLayer* layer) {
    std::vector<KeptLayer>& layers = keptLayers();
    auto it = std::find_if(layers.begin(), layers.end(), [layer](const KeptLayer& kept) { return kept.layer == layer; });
    // A layer that is not in the list, null included, is left alone, so no reference is given back
    // that keep did not take.
    if (it == layers.end()) {
        return;
    }
    layers.erase(it);
    layer->removeFromParentWithCleanup(true);
    // Comes last because this may be the final reference, and the layer must live through its
    // removal.
    layer->release();
}

void FrameworkOverlay::attachAll() {
    wick::WKScene* scene = wick::WKDirector::sharedDirector()->getRunningScene();
    if (!scene) {
        return;
    }
    for (const KeptLayer& kept : keptLayers()) {
        if (kept.layer->getParent() != scene) {
            // Not cleaned up: the layer keeps its actions and comes back
            // running in the new scene.
            kept.layer->removeFromParentWithCleanup(false);
            scene->addChildWithZ(kept.layer, kept.zOrder);
        }
    }
}
