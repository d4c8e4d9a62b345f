#pragma once

#include "engine/base/WKGeometry.h"

namespace wick {

// Brace text forms as stored in property lists: "{x,y}" for points and sizes,
// "{{x,y},{w,h}}" for rectangles. Text that is null or does not have that
// shape gives the zero value; a number piece that is not numeric counts as 0.

WKPoint WKPointFromString(const char* pszContent);
// The first number is the width, the second the height.
WKSize WKSizeFromString(const char* pszContent);
WKRect WKRectFromString(const char* pszContent);

}  // namespace wick
