#include "engine/nodes/WKParallaxLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKCamera2D.h"

namespace wick {

namespace {

// The most copies drawn along one side, whatever the zoom: a zoom far out
// over a small tile must not cost without bound.
const int kMostCopies = 64;

// The first and last copy of a tile of this size that touch [low, high].
void copiesCovering(float low, float high, float tile, int* first, int* last) {
    if (tile <= 0.0f) {
        *first = *last = 0;
        return;
    }
    *first = static_cast<int>(std::floor(low / tile));
    *last = static_cast<int>(std::floor(high / tile));
    *last = std::min(*last, *first + kMostCopies - 1);
}

}  // namespace

WKParallaxLayer::WKParallaxLayer() : m_pCamera(nullptr) {}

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
    if (!camera || !WKNode::init()) {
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
    view.zoom = 1.0f + (view.zoom - 1.0f) * m_obFactor.x;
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
