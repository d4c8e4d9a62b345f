#pragma once

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKNode.h"

namespace wick {

class WKCamera2D;

// A layer beside a WKCamera2D (a sibling of it in the scene) that moves by a
// factor of the camera's motion, each way: 0 stays on the screen, 1 moves
// with the world, 0.2 moves a fifth as far (a far background). Zoom and turn
// follow the horizontal factor; a camera looking at the screen's centre
// shows the layer's points at the same screen points at every factor.
//
// With a repeat tile the layer's children (laid out in the tile, from the
// layer's origin) are drawn again every tile width and/or height, as many
// times as the screen needs, so a strip of background covers any scroll and
// any zoom. Under kResolutionPixelPerfect the layer snaps to whole design
// pixels as the camera does.
//
// A value the layer cannot use (NaN or an infinity, a negative repeat) is
// refused with one line, once for each kind: the layer keeps what it had.
class WKParallaxLayer : public WKNode {
public:
    WKParallaxLayer();
    ~WKParallaxLayer() override;
    // The camera is retained; null is refused (returns null, said).
    static WKParallaxLayer* create(WKCamera2D* camera, const WKPoint& factor);
    bool initWithCamera(WKCamera2D* camera, const WKPoint& factor);

    // Above 1 a layer moves more than the world (a foreground); its zoom
    // is the camera's raised to the horizontal factor, so it never turns
    // over or vanishes.
    void setFactor(const WKPoint& factor);
    const WKPoint& getFactor() const { return m_obFactor; }
    // A scroll of the layer's own on top of the camera's, in layer points
    // (a background that drifts while the camera stands).
    void setScroll(const WKPoint& scroll);
    const WKPoint& getScroll() const { return m_obScroll; }
    // Repeats the children every tile.width horizontally and every
    // tile.height vertically; a side of 0 does not repeat that way.
    void setRepeat(const WKSize& tile);
    const WKSize& getRepeat() const { return m_obTile; }

    WKAffineTransform nodeToParentTransform() override;
    WKAffineTransform parentToNodeTransform() override;
    void visit() override;

private:
    // The layer's matrix without the copy being drawn.
    WKAffineTransform layerTransform();
    void refuse(unsigned int kind, const char* what, double value);

    WKCamera2D* m_pCamera;
    WKPoint m_obFactor;
    WKPoint m_obScroll;
    WKSize m_obTile;
    // The copy of the tile being drawn, in layer points.
    WKPoint m_obCopy;
    unsigned int m_uSaid;
};

}  // namespace wick
