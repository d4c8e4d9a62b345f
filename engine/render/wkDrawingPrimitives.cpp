/*
 * Draws points, lines, outlines, filled polygons, circles and Bezier curves by building a list of
 * WKPoint vertices and handing it to drawVertices, which sets the GL state, streams the vertices
 * and makes one draw call. The program, its uniform locations, the drawing colour and the point
 * size live in s_state. The program is looked up on the first draw that has vertices and kept
 * until wkDrawFree. Filled shapes take their colour as an argument; the others read the one in
 * s_state.
 */
#include "engine/render/wkDrawingPrimitives.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"

namespace wick {

static_assert(sizeof(WKPoint) == 2 * sizeof(float), "points are fed to GL as pairs of floats");

namespace {

// Curves and circles beyond this many segments are drawn with this many:
// more cannot be seen and would only cost memory.
const unsigned int kMaxSegments = 65536;

// The initialized flag vouches for the program and both locations only. Colour and point size are
// set apart from it and survive wkDrawFree.
struct PrimitivesState {
    bool initialized = false;
    WKGLProgram* program = nullptr;
    int colorLocation = -1;
    int pointSizeLocation = -1;
    wkColor4F color = {1.0f, 1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

PrimitivesState s_state;

// A failed program lookup leaves initialized false, so the next draw tries again.
bool lazyInit() {
    if (!s_state.initialized) {
        s_state.program = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_Position_uColor);
        if (!s_state.program) {
            return false;
        }
        s_state.program->retain();
        s_state.colorLocation = glGetUniformLocation(s_state.program->getProgram(), "u_color");
        s_state.pointSizeLocation = glGetUniformLocation(s_state.program->getProgram(), "u_pointSize");
        s_state.initialized = true;
    }
    return true;
}

// Everything but the vertices and the primitive is the same for every shape.
void drawVertices(GLenum mode, const void* vertices, unsigned int count, const wkColor4F& color) {
    // The vertex checks come first, so an empty shape does not even look up the program.
    if (!vertices || count == 0 || !lazyInit()) {
        return;
    }
    WKGLProgram* program = s_state.program;
    // GL sets uniforms on the program in use, so this precedes the uniform calls.
    program->use();
    program->setUniformsForBuiltins();
    // Passing the address of r hands over four floats, which relies on r, g, b and a lying next to
    // each other in wkColor4F.
    program->setUniformLocationWith4fv(s_state.colorLocation, &color.r, 1);
    if (mode == GL_POINTS) {
        program->setUniformLocationWith1f(s_state.pointSizeLocation, s_state.pointSize);
    }
    // This also binds array object 0 and turns off the colour and texture coordinate arrays.
    // Without it the pointer set below could land in a sprite ring's array object.
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
    if (!wkStreamVertices(vertices, count * sizeof(WKPoint))) {
        return;
    }
    // The last argument is a byte offset into the bound buffer, not a client address; stride 0
    // means the points are tightly packed.
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wkBufferOffset(0));
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    WK_INCREMENT_GL_DRAWS(1);
}

// The limit also keeps the callers' segments + 1 and segments + 2 from wrapping round to a tiny
// vertex count.
unsigned int clampSegments(unsigned int segments) {
    return segments > kMaxSegments ? kMaxSegments : segments;
}

// A line strip through the curve's points at t = 0, 1/segments, ..., 1.
template <typename PointAt>
void drawCurve(unsigned int segments, PointAt pointAt) {
    segments = clampSegments(segments);
    // Zero must leave here, before the division by segments. With 4 segments, t runs 0, 0.25, 0.5,
    // 0.75, 1 over 5 points.
    if (segments == 0) {
        return;
    }
    std::vector<WKPoint> vertices(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        vertices[i] = pointAt(static_cast<float>(i) / static_cast<float>(segments));
    }
    drawVertices(GL_LINE_STRIP, vertices.data(), segments + 1, s_state.color);
}

}  // namespace

// The flag must fall together with the program, or lazyInit would report success with a null
// program.
void wkDrawFree() {
    WK_SAFE_RELEASE_NULL(s_state.program);
    s_state.initialized = false;
    s_state.colorLocation = -1;
    s_state.pointSizeLocation = -1;
}

void wkDrawPoint(const WKPoint& point) {
    drawVertices(GL_POINTS, &point, 1, s_state.color);
}

void wkDrawPoints(const WKPoint* points, unsigned int numberOfPoints) {
    drawVertices(GL_POINTS, points, numberOfPoints, s_state.color);
}

void wkDrawLine(const WKPoint& origin, const WKPoint& destination) {
    const WKPoint vertices[2] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2, s_state.color);
}

void wkDrawRect(const WKPoint& origin, const WKPoint& destination) {
    // Corners go round the perimeter so the loop does not cross itself: (0,0) and (4,3) give
    // (0,0), (4,0), (4,3), (0,3).
    const WKPoint vertices[4] = {origin, WKPoint(destination.x, origin.y), destination,
                                 WKPoint(origin.x, destination.y)};
    drawVertices(GL_LINE_LOOP, vertices, 4, s_state.color);
}

void wkDrawPoly(const WKPoint* vertices, unsigned int numberOfVertices, bool closePolygon) {
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfVertices, s_state.color);
}

void wkDrawSolidPoly(const WKPoint* vertices, unsigned int numberOfVertices, const wkColor4F& color) {
    drawVertices(GL_TRIANGLE_FAN, vertices, numberOfVertices, color);
}

void wkDrawSolidRect(const WKPoint& origin, const WKPoint& destination, const wkColor4F& color) {
    const WKPoint vertices[4] = {origin, WKPoint(destination.x, origin.y), destination,
                                 WKPoint(origin.x, destination.y)};
    wkDrawSolidPoly(vertices, 4, color);
}

void wkDrawCircle(const WKPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY) {
    segments = clampSegments(segments);
    if (segments == 0) {
        return;
    }
    // The rim closes on its first point; the extra point is the centre.
    std::vector<WKPoint> vertices(segments + 2);
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        // The scales apply after the angle, so they stretch along the x and y axes whatever the
        // starting angle.
        vertices[i] = WKPoint(center.x + radius * std::cos(a) * scaleX, center.y + radius * std::sin(a) * scaleY);
    }
    vertices[segments + 1] = center;
    // The centre is always stored; the count decides whether the strip reaches it. With 4 segments
    // that is 6 vertices, or 5 without the line.
    drawVertices(GL_LINE_STRIP, vertices.data(), drawLineToCenter ? segments + 2 : segments + 1, s_state.color);
}

void wkDrawSolidCircle(const WKPoint& center, float radius, float angle, unsigned int segments,
                       const wkColor4F& color) {
    segments = clampSegments(segments);
    if (segments == 0) {
        return;
    }
    std::vector<WKPoint> vertices(segments + 2);
    // The fan's shared vertex is the centre, and the rim repeats its starting point to close the
    // last triangle: 4 segments take 6 vertices.
    vertices[0] = center;
    const float step = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        float a = angle + step * static_cast<float>(i);
        vertices[i + 1] = WKPoint(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    drawVertices(GL_TRIANGLE_FAN, vertices.data(), segments + 2, color);
}

void wkDrawQuadBezier(const WKPoint& origin, const WKPoint& control, const WKPoint& destination,
                      unsigned int segments) {
    // The weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    drawCurve(segments, [&](float t) {
        float u = 1.0f - t;
        return WKPoint(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                       u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    });
}

void wkDrawCubicBezier(const WKPoint& origin, const WKPoint& control1, const WKPoint& control2,
                       const WKPoint& destination, unsigned int segments) {
    // At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125.
    drawCurve(segments, [&](float t) {
        float u = 1.0f - t;
        float b0 = u * u * u;
        float b1 = 3.0f * u * u * t;
        float b2 = 3.0f * u * t * t;
        float b3 = t * t * t;
        return WKPoint(b0 * origin.x + b1 * control1.x + b2 * control2.x + b3 * destination.x,
                       b0 * origin.y + b1 * control1.y + b2 * control2.y + b3 * destination.y);
    });
}

void wkDrawColor4F(float r, float g, float b, float a) {
    s_state.color = wkColor4F{r, g, b, a};
}

// Maps 0 to 255 onto 0 to 1, so 128 becomes about 0.502.
void wkDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    s_state.color = wkColor4F{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void wkPointSize(float pointSize) {
    s_state.pointSize = pointSize;
}

}  // namespace wick
