#pragma once

#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// One vertex of a collision contour, as an object so that contour lists can
// hold it (both the contour descriptions and the colliders' computed lists).
class WKContourVertex2 : public WKObject {
public:
    WKContourVertex2(float xx, float yy);
    ~WKContourVertex2() override;

    float x;
    float y;
};

}  // namespace extension
}  // namespace wick
