// The camera's and its parallax layers' values: each input a run of calls
// (zoom, position, offset, turn, smoothing, dead zone, limits, shake, a
// followed node moved, a layer's factor, scroll and repeat) with any
// values, frames drawn between them. Whatever they are, every step ends
// and the view and the layers' matrices stay finite: the world never
// vanishes.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKParallaxLayer.h"
#include "engine/nodes/WKScene.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzValues.h"

using namespace wick;

namespace {

ManualClock s_clock;
WKScene* s_scene = nullptr;

bool finite(const WKAffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

void frame() {
    wkfuzz::drawFrame(&s_clock, 1.0 / 30);
}

void check(WKCamera2D* camera, WKParallaxLayer* layer) {
    if (!finite(camera->nodeToParentTransform()) || !finite(layer->nodeToParentTransform())) {
        std::fprintf(stderr, "wickfuzz: the camera's view or a layer's matrix is not finite: the world vanished\n");
        std::abort();
    }
}

}  // namespace

void wkfuzz::Target::setUp() {
    s_scene = wkfuzz::runEmptyScene(&s_clock);
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    if (!s_scene || !wkfuzz::Env::get().gl()) {
        return;
    }
    WKCamera2D* camera = WKCamera2D::create();
    s_scene->addChild(camera);
    WKNode* target = WKNode::create();
    camera->addChild(target);
    WKParallaxLayer* layer = WKParallaxLayer::create(camera, WKPoint(0.5f, 0.5f));
    layer->addChild(WKNode::create());
    s_scene->addChild(layer);
    wkfuzz::Values in(data, size);
    // Frames are the costly part: a bounded number per input.
    int frames = 0;
    while (in.more()) {
        const uint8_t op = in.op();
        switch (op % 15) {
            case 0: camera->setZoom(in.number()); break;
            case 1: camera->setPosition(WKPoint(in.number(), in.number())); break;
            case 2: camera->setOffset(WKPoint(in.number(), in.number())); break;
            case 3: camera->setRotation(in.number()); break;
            case 4: camera->setSmoothing(in.number()); break;
            case 5: camera->setDeadZone(WKRect(in.number(), in.number(), in.number(), in.number())); break;
            case 6: camera->setLimits(WKRect(in.number(), in.number(), in.number(), in.number())); break;
            case 7: camera->clearLimits(); break;
            case 8: camera->shake(in.number(), in.number(), in.number()); break;
            case 9: camera->stopShake(); break;
            case 10:
                target->setPosition(WKPoint(in.number(), in.number()));
                camera->follow(op & 0x80 ? nullptr : target);
                break;
            case 11: layer->setFactor(WKPoint(in.number(), in.number())); break;
            case 12: layer->setRepeat(WKSize(in.number(), in.number())); break;
            case 13: layer->setScroll(WKPoint(in.number(), in.number())); break;
            default:
                if (frames++ < 64) {
                    frame();
                }
                break;
        }
        check(camera, layer);
    }
    frame();
    check(camera, layer);
    camera->follow(nullptr);
    s_scene->removeChild(layer);
    s_scene->removeChild(camera);
    wkfuzz::Env::get().drain();
}
