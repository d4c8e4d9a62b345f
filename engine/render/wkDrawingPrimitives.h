#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"

// Immediate drawing of untextured shapes: each call draws at once, from
// points in client memory, with the built-in "ShaderPosition_uColor" program
// under the current projection and model-view matrices, as one draw call.
// The outline shapes use the drawing colour (white until changed) and points
// the point size (1 until changed). Meant for a handful of shapes per frame;
// the draw node suits many. NULL or empty point arrays draw nothing.

namespace wick {

// Releases the program; the next drawing call looks everything up again.
void wkDrawFree();

void wkDrawPoint(const WKPoint& point);
void wkDrawPoints(const WKPoint* points, unsigned int numberOfPoints);
void wkDrawLine(const WKPoint& origin, const WKPoint& destination);
// Outline of the axis-aligned rectangle with corners origin and destination.
void wkDrawRect(const WKPoint& origin, const WKPoint& destination);
// Line loop when closed, line strip otherwise.
void wkDrawPoly(const WKPoint* vertices, unsigned int numberOfVertices, bool closePolygon);
// Triangle fan: convex polygons fill correctly.
void wkDrawSolidPoly(const WKPoint* vertices, unsigned int numberOfVertices, const wkColor4F& color);
void wkDrawSolidRect(const WKPoint& origin, const WKPoint& destination, const wkColor4F& color);
// Circle outline of the given number of segments, starting at angle
// (radians), optionally with a line from the rim to the centre; scaled by
// scaleX, scaleY.
void wkDrawCircle(const WKPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX = 1.0f, float scaleY = 1.0f);
void wkDrawSolidCircle(const WKPoint& center, float radius, float angle, unsigned int segments,
                       const wkColor4F& color);
// Bezier curves as line strips of the given number of segments.
void wkDrawQuadBezier(const WKPoint& origin, const WKPoint& control, const WKPoint& destination,
                      unsigned int segments);
void wkDrawCubicBezier(const WKPoint& origin, const WKPoint& control1, const WKPoint& control2,
                       const WKPoint& destination, unsigned int segments);

// The colour of points, lines, outlines, circles and curves.
void wkDrawColor4F(float r, float g, float b, float a);
void wkDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Diameter of drawn points, in pixels.
void wkPointSize(float pointSize);

}  // namespace wick
