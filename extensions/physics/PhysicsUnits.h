#pragma once

#include <cmath>

#include "engine/base/WKGeometry.h"

namespace wick {
namespace extension {

// Nodes turn clockwise in degrees, Box2D's bodies anticlockwise in radians.
constexpr float kRadiansPerDegree = 0.017453292519943295f;
constexpr float kDegreesPerRadian = 57.29577951308232f;

inline bool finite(const WKPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace extension
}  // namespace wick
