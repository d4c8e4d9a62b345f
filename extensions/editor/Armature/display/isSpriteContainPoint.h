#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {

class WKSprite;

namespace extension {

// Whether the world point falls on the sprite's content rectangle, edges
// included; outPoint receives the point in the sprite's own space.
bool isSpriteContainPoint(WKSprite* sprite, const WKPoint& point, WKPoint& outPoint);

}  // namespace extension
}  // namespace wick
