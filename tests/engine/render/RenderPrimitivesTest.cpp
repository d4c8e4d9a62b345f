/*
 * Draws simple shapes through the wkDraw calls into a cleared host framebuffer and judges them by
 * single pixels read back. A second check is the global counter g_uNumberOfDraws, which shows
 * whether a call issued a draw at all. Colour, point size and blending are state that outlives a
 * call, so the fixture sets them before each test, and the shape table resets the point size
 * before each entry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

// Packed as 0xRRGGBBAA, the order readPixel returns. The clear colour differs from each colour
// drawn here, so an untouched pixel can't pass for a drawn one.
const uint32_t kClear = 0x102030FFu;
const uint32_t kRed = 0xFF0000FFu;
const uint32_t kWhite = 0xFFFFFFFFu;

// The host's framebuffer cleared, one unit per pixel with the origin at the
// bottom left (a 2-D orthographic projection), blending off.
class RenderPrimitives : public GL2DTestEnv {
protected:
    RenderPrimitives() : GL2DTestEnv(kClear) {}

    void SetUp() override {
        // A fatal failure in the base SetUp only leaves that function; this macro stops here too,
        // before the GL state calls below.
        ASSERT_NO_FATAL_FAILURE(GL2DTestEnv::SetUp());
        // Source times one plus destination times zero writes the colour unchanged, so pixels can
        // be compared exactly.
        wkGLBlendFunc(GL_ONE, GL_ZERO);
        wkDrawColor4F(1, 1, 1, 1);
        wkPointSize(1);
    }
};

}  // namespace

TEST_F(RenderPrimitives, SolidRectFillsItsAreaInOneDrawCall) {
    unsigned int draws = g_uNumberOfDraws;
    wkDrawSolidRect(WKPoint(50, 60), WKPoint(150, 120), wkColor4F{1, 0, 0, 1});
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    // A pixel is filled when its centre is inside: x from 50 to 150 covers centres 50.5 to 149.5,
    // so column 149 is lit and column 150 is not.
    expectPixels({
        {100, 90, kRed},   {50, 60, kRed},    {149, 119, kRed},  {50, 119, kRed},
        {49, 90, kClear},  {150, 90, kClear}, {100, 59, kClear}, {100, 120, kClear},
        {10, 10, kClear},  {200, 200, kClear},
    });
}

TEST_F(RenderPrimitives, ShapesReadBack) {
    // Each shape is drawn on a fresh clear; its lit and unlit pixels are read back.
    struct Shape {
        const char* name;
        std::function<void()> draw;
        std::vector<std::pair<int, int>> lit;
        std::vector<std::pair<int, int>> unlit;
    };
    // The .5 puts lines on pixel centres, so y = 20.5 lights row 20. The closing diagonal passes
    // through (110.5, 110.5), which is why pixel (110, 110) tells the open poly from the closed
    // one.
    const WKPoint corner[3] = {WKPoint(20.5f, 20.5f), WKPoint(200.5f, 20.5f), WKPoint(200.5f, 200.5f)};
    // Expected pixels follow from the geometry: the quadratic at its midpoint is 0.25 * 20.5 + 0.5
    // * 20.5 + 0.25 * 220.5 = 70.5 in x and 170.5 in y, hence (70, 170).
    const std::vector<Shape> shapes = {
        {"open poly draws two segments", [&] { wkDrawPoly(corner, 3, false); },
         {{100, 20}, {200, 100}}, {{110, 110}}},
        {"closed poly closes the loop", [&] { wkDrawPoly(corner, 3, true); },
         {{100, 20}, {200, 100}, {110, 110}}, {{150, 60}}},
        {"line", [] { wkDrawLine(WKPoint(10.5f, 40.5f), WKPoint(90.5f, 40.5f)); }, {{50, 40}}, {{50, 42}, {95, 40}}},
        {"rect outline", [] { wkDrawRect(WKPoint(30.5f, 30.5f), WKPoint(130.5f, 80.5f)); },
         {{80, 30}, {130, 55}, {80, 80}, {30, 55}}, {{80, 55}}},
        {"point of size 5", [] { wkPointSize(5); wkDrawPoint(WKPoint(100.5f, 100.5f)); },
         {{100, 100}, {102, 100}, {100, 98}}, {{104, 100}, {100, 104}}},
        {"points", [] {
             const WKPoint points[2] = {WKPoint(10.5f, 10.5f), WKPoint(60.5f, 70.5f)};
             wkDrawPoints(points, 2);
         },
         {{10, 10}, {60, 70}}, {{11, 10}, {35, 40}}},
        {"solid circle", [] { wkDrawSolidCircle(WKPoint(128, 128), 50, 0, 64, wkColor4F{1, 1, 1, 1}); },
         {{128, 128}, {168, 128}, {128, 90}}, {{182, 128}, {128, 182}, {170, 170}}},
        {"circle outline with a line to the centre",
         [] { wkDrawCircle(WKPoint(128.5f, 128.5f), 50, 0, 64, true); },
         {{153, 128}, {130, 178}}, {{128, 150}, {140, 140}}},
        {"quadratic curve", [] { wkDrawQuadBezier(WKPoint(20.5f, 20.5f), WKPoint(20.5f, 220.5f), WKPoint(220.5f, 220.5f), 64); },
         {{20, 20}, {70, 170}}, {{20, 220}, {120, 120}}},
        {"cubic curve along a line",
         [] { wkDrawCubicBezier(WKPoint(10.5f, 60.5f), WKPoint(60.5f, 60.5f), WKPoint(120.5f, 60.5f),
                                WKPoint(200.5f, 60.5f), 16); },
         {{50, 60}, {150, 60}}, {{150, 62}, {205, 60}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        glClear(GL_COLOR_BUFFER_BIT);
        // The size 5 point would otherwise leak into the next entry and light (11, 10), which must
        // stay clear.
        wkPointSize(1);
        unsigned int draws = g_uNumberOfDraws;
        shape.draw();
        EXPECT_EQ(g_uNumberOfDraws, draws + 1);
        for (auto p : shape.lit) {
            EXPECT_EQ(host->readPixel(p.first, p.second), kWhite) << p.first << "," << p.second;
        }
        for (auto p : shape.unlit) {
            EXPECT_EQ(host->readPixel(p.first, p.second), kClear) << p.first << "," << p.second;
        }
    }
}

TEST_F(RenderPrimitives, DrawingColourAndEmptyInputs) {
    wkDrawColor4B(0, 255, 0, 255);
    wkDrawLine(WKPoint(10.5f, 40.5f), WKPoint(90.5f, 40.5f));
    EXPECT_EQ(host->readPixel(50, 40), 0x00FF00FFu);

    unsigned int draws = g_uNumberOfDraws;
    // A valid pointer, so the call with a count of 0 tests the count alone.
    const WKPoint one(5, 5);
    wkDrawPoly(nullptr, 3, true);
    wkDrawSolidPoly(nullptr, 4, wkColor4F{1, 0, 0, 1});
    wkDrawSolidPoly(&one, 0, wkColor4F{1, 0, 0, 1});
    wkDrawPoints(nullptr, 2);
    wkDrawCircle(WKPoint(50, 50), 10, 0, 0, true);
    wkDrawQuadBezier(WKPoint(0, 0), WKPoint(1, 1), WKPoint(2, 2), 0);
    EXPECT_EQ(g_uNumberOfDraws, draws);
}

TEST_F(RenderPrimitives, FreeThenDrawLooksTheProgramUpAgain) {
    wkDrawSolidRect(WKPoint(0, 0), WKPoint(10, 10), wkColor4F{1, 0, 0, 1});
    // The director's purge order: primitives first, then the shader cache.
    wkDrawFree();
    WKShaderCache::purgeSharedShaderCache();
    // Wipes the first rectangle, or its red would satisfy the check even if the second draw did
    // nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    wkDrawSolidRect(WKPoint(0, 0), WKPoint(10, 10), wkColor4F{1, 0, 0, 1});
    EXPECT_EQ(host->readPixel(5, 5), kRed);
}
