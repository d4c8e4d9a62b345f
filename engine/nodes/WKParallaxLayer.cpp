#include "engine/nodes/WKParallaxLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKCamera2D.h"

namespace wick {

namespace {

// The most copies drawn along one side, whatever the zoom: a zoom far out
// over a small tile must not cost without bound.
const int kMostCopies = 64;

// The first and last copy of a tile of this size that touch [low, high].
void copiesCovering(float low, float high, float tile, int* first, int* last) {
    *first = *last = 0;
    // Past a billion tiles (or with no screen at all) there is nothing to
    // count in an int: the layer is drawn once where it is.
    const float most = 1e9f;
    if (!(tile > 0.0f) || !(std::fabs(low / tile) < most) || !(std::fabs(high / tile) < most)) {
        return;
    }
    *first = static_cast<int>(std::floor(low / tile));
    *last = static_cast<int>(std::floor(high / tile));
    *last = std::min(*last, *first + kMostCopies - 1);
}

// Each kind of value is said once for each class of mistake in it (NaN,
// infinite, below 0).
enum Said : unsigned int { kSaidFactor, kSaidScroll, kSaidRepeat };

// Past these a layer's matrix would overflow to infinity once zoomed: the
// farthest scroll or tile (points) and the largest factor.
const float kFarthest = 1e9f;
const float kLargestFactor = 1000.0f;

bool within(float value, float most) {
    return value >= -most && value <= most;  // false for NaN
}

bool within(const WKPoint& point, float most) {
    return within(point.x, most) && within(point.y, most);
}

}  // namespace

WKParallaxLayer::WKParallaxLayer() : m_pCamera(nullptr), m_uSaid(0) {}

void WKParallaxLayer::refuse(unsigned int kind, const char* what, double value) {
    const unsigned int type = std::isnan(value) ? 0 : std::isinf(value) ? 1 : 2;
    const unsigned int bit = 1u << (kind * 3 + type);
    if ((m_uSaid & bit) == 0) {
        m_uSaid |= bit;
        WKLog("WKParallaxLayer: %s %g: refused, the layer keeps what it had (said once)", what, value);
    }
}

void WKParallaxLayer::setFactor(const WKPoint& factor) {
    if (!within(factor, kLargestFactor)) {
        refuse(kSaidFactor, "setFactor: a factor (up to 1000 each way) of",
               within(factor.x, kLargestFactor) ? factor.y : factor.x);
        return;
    }
    m_obFactor = factor;
}

void WKParallaxLayer::setScroll(const WKPoint& scroll) {
    if (!within(scroll, kFarthest)) {
        refuse(kSaidScroll, "setScroll: a scroll (up to a billion points) of",
               within(scroll.x, kFarthest) ? scroll.y : scroll.x);
        return;
    }
    m_obScroll = scroll;
}

void WKParallaxLayer::setRepeat(const WKSize& tile) {
    if (!(tile.width >= 0.0f) || !(tile.height >= 0.0f) || !within(tile.width, kFarthest) ||
        !within(tile.height, kFarthest)) {
        refuse(kSaidRepeat, "setRepeat: a tile (0 or more each way) of width",
               tile.width >= 0.0f && within(tile.width, kFarthest) ? tile.height : tile.width);
        return;
    }
    m_obTile = tile;
}

WKParallaxLayer::~WKParallaxLayer() {
    if (m_pCamera) {
        m_pCamera->release();
    }
}

WKParallaxLayer* WKParallaxLayer::create(WKCamera2D* camera, const WKPoint& factor) {
    WKParallaxLayer* layer = new WKParallaxLayer();
    if (layer->initWithCamera(camera, factor)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool WKParallaxLayer::initWithCamera(WKCamera2D* camera, const WKPoint& factor) {
    if (!camera) {
        WKLog("WKParallaxLayer::create: no camera given: no layer is made (a layer moves by a camera's motion)");
        return false;
    }
    if (!within(factor, kLargestFactor)) {
        WKLog("WKParallaxLayer::create: a factor (up to 1000 each way) of %g: no layer is made",
              static_cast<double>(within(factor.x, kLargestFactor) ? factor.y : factor.x));
        return false;
    }
    if (!WKNode::init()) {
        return false;
    }
    camera->retain();
    m_pCamera = camera;
    m_obFactor = factor;
    WKNode::setAnchorPoint(WKPointZero);
    return true;
}

WKAffineTransform WKParallaxLayer::layerTransform() {
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    WKCamera2D::View view = m_pCamera->drawnView();
    const float centreX = screen.width * 0.5f;
    const float centreY = screen.height * 0.5f;
    // Between the screen's centre (factor 0) and the camera (factor 1).
    view.position = WKPoint(centreX + (view.position.x - centreX) * m_obFactor.x + m_obScroll.x,
                            centreY + (view.position.y - centreY) * m_obFactor.y + m_obScroll.y);
    view.screenShift = WKPoint(view.screenShift.x * m_obFactor.x, view.screenShift.y * m_obFactor.y);
    // Raised to the factor, the zoom stays above 0 at any factor: a
    // foreground layer zooms further than the world, never through 0.
    // Held to the camera's own range of zooms, so a large factor cannot
    // overflow the matrix either.
    view.zoom = std::pow(view.zoom, m_obFactor.x);
    view.zoom = view.zoom >= 1e-6f ? (view.zoom <= 1e6f ? view.zoom : 1e6f) : 1e-6f;
    view.rotation *= m_obFactor.x;
    return WKCamera2D::viewTransform(view, screen);
}

WKAffineTransform WKParallaxLayer::nodeToParentTransform() {
    const WKAffineTransform layer = layerTransform();
    if (m_obCopy.x == 0.0f && m_obCopy.y == 0.0f) {
        return layer;
    }
    return WKAffineTransformTranslate(layer, m_obCopy.x, m_obCopy.y);
}

WKAffineTransform WKParallaxLayer::parentToNodeTransform() {
    return WKAffineTransformInvert(nodeToParentTransform());
}

void WKParallaxLayer::visit() {
    if (m_obTile.width <= 0.0f && m_obTile.height <= 0.0f) {
        WKNode::visit();
        return;
    }
    // The screen's corners in layer points: the part of the plane to cover.
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    const WKAffineTransform toLayer = WKAffineTransformInvert(
        WKAffineTransformConcat(layerTransform(), m_pParent ? m_pParent->nodeToWorldTransform()
                                                            : WKAffineTransformMakeIdentity()));
    const WKPoint corners[] = {WKPointApplyAffineTransform(WKPoint(0, 0), toLayer),
                               WKPointApplyAffineTransform(WKPoint(screen.width, 0), toLayer),
                               WKPointApplyAffineTransform(WKPoint(0, screen.height), toLayer),
                               WKPointApplyAffineTransform(WKPoint(screen.width, screen.height), toLayer)};
    float lowX = corners[0].x, highX = corners[0].x, lowY = corners[0].y, highY = corners[0].y;
    for (const WKPoint& corner : corners) {
        lowX = std::min(lowX, corner.x);
        highX = std::max(highX, corner.x);
        lowY = std::min(lowY, corner.y);
        highY = std::max(highY, corner.y);
    }
    int firstX, lastX, firstY, lastY;
    copiesCovering(lowX, highX, m_obTile.width, &firstX, &lastX);
    copiesCovering(lowY, highY, m_obTile.height, &firstY, &lastY);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            m_obCopy = WKPoint(static_cast<float>(x) * m_obTile.width, static_cast<float>(y) * m_obTile.height);
            WKNode::visit();
        }
    }
    m_obCopy = WKPointZero;
}

}  // namespace wick
