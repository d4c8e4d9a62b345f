#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKDrawNode.h"
#include "engine/render/wkGLStateCache.h"
#include "tests/support/GLTestDraw.h"

using namespace wick;

namespace {

const uint32_t kClear = 0x000000FFu;
const wkColor4F kGreen = {0, 1, 0, 1};
const wkColor4F kRed = {1, 0, 0, 1};

// A square of the given side with its lower left corner at (x, y), counter-clockwise.
std::vector<WKPoint> square(float x, float y, float side) {
    return {WKPoint(x, y), WKPoint(x + side, y), WKPoint(x + side, y + side), WKPoint(x, y + side)};
}

// Draws into the host's framebuffer at one unit per pixel, origin bottom left.
class DrawNode : public GL2DTestEnv {
protected:
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        GL2DTestEnv::TearDown();
    }
};

}  // namespace

TEST_F(DrawNode, BorderedSquareReadsBackBorderBandAndFill) {
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    std::vector<WKPoint> sq = square(98, 98, 60);
    node->drawPolygon(sq.data(), 4, kGreen, 2, kRed);
    EXPECT_EQ(node->getVertexCount(), 30u);

    unsigned int draws = g_uNumberOfDraws;
    node->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    // The edges lie on x = 98, 158 and y = 98, 158; the band reaches 2 either side.
    expectPixels({
        {128, 128, 0x00FF00FFu}, {102, 128, 0x00FF00FFu},  // fill
        {96, 128, 0xFF0000FFu}, {99, 128, 0xFF0000FFu}, {157, 128, 0xFF0000FFu}, {159, 128, 0xFF0000FFu},
        {128, 96, 0xFF0000FFu}, {128, 159, 0xFF0000FFu}, {97, 97, 0xFF0000FFu}, {159, 159, 0xFF0000FFu},
        {94, 128, kClear}, {161, 128, kClear}, {128, 94, kClear}, {128, 161, kClear},
    });
}

TEST_F(DrawNode, VertexLayoutWithAndWithoutBorder) {
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    std::vector<WKPoint> sq = square(0, 0, 10);

    // Without a border the fill is moved by half the corner offset and the
    // edges get a fringe of 0.5 in the fill colour.
    node->drawPolygon(sq.data(), 4, kGreen, 0, kRed);
    ASSERT_EQ(node->getVertexCount(), 30u);
    const wkV2F_C4B_T2F* v = node->getVertices();
    // Offset at (0, 0) of a counter-clockwise square is (1, 1).
    EXPECT_FLOAT_EQ(v[0].vertices.x, -0.5f);
    EXPECT_FLOAT_EQ(v[0].vertices.y, -0.5f);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(v[i].colors.g, 255) << i;
        EXPECT_EQ(v[i].colors.r, 0) << i;
    }

    // A border of alpha 0 draws no border.
    node->clear();
    node->drawPolygon(sq.data(), 4, kGreen, 2, wkColor4F{1, 0, 0, 0});
    EXPECT_EQ(node->getVertices()[10].colors.r, 0);

    // With a border the fill is not moved and the edges are red bands of 2.
    node->clear();
    node->drawPolygon(sq.data(), 4, kGreen, 2, kRed);
    v = node->getVertices();
    EXPECT_FLOAT_EQ(v[0].vertices.x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].vertices.y, 0.0f);
    // First edge, (0,0)-(10,0): inner0 = p0 - 2 x (1, 1), outer0 = p0 + 2 x (1, 1).
    const wkV2F_C4B_T2F* edge = v + 6;
    EXPECT_FLOAT_EQ(edge[0].vertices.x, -2.0f);
    EXPECT_FLOAT_EQ(edge[0].vertices.y, -2.0f);
    EXPECT_FLOAT_EQ(edge[4].vertices.x, 2.0f);
    EXPECT_FLOAT_EQ(edge[4].vertices.y, 2.0f);
    EXPECT_EQ(edge[0].colors.r, 255);
    EXPECT_FLOAT_EQ(edge[0].texCoords.v, -1.0f);
    EXPECT_FLOAT_EQ(edge[4].texCoords.v, 1.0f);
}

TEST_F(DrawNode, CapacityDoublesAtTheFirstOverflow) {
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCapacity(), 512u);
    std::vector<WKPoint> sq = square(0, 0, 10);
    for (int i = 0; i < 20; ++i) {
        node->drawPolygon(sq.data(), 4, kGreen, 0, kRed);
        EXPECT_EQ(node->getCapacity(), node->getVertexCount() <= 512 ? 512u : 1024u) << i;
    }
    EXPECT_EQ(node->getVertexCount(), 600u);

    // A polygon bigger than the room grows it by the polygon's need.
    WKDrawNode* other = WKDrawNode::create();
    std::vector<WKPoint> many(100);
    for (int i = 0; i < 100; ++i) {
        many[i] = WKPoint(50 + 40 * std::cos(i * 0.0628f), 50 + 40 * std::sin(i * 0.0628f));
    }
    other->drawPolygon(many.data(), 100, kGreen, 1, kRed);
    EXPECT_EQ(other->getVertexCount(), 894u);
    EXPECT_EQ(other->getCapacity(), 512u + 894u);

    // Fewer than two points add nothing.
    other->drawPolygon(many.data(), 1, kGreen, 1, kRed);
    other->drawPolygon(nullptr, 5, kGreen, 1, kRed);
    EXPECT_EQ(other->getVertexCount(), 894u);
}

TEST_F(DrawNode, DegeneratePolygonsGiveFiniteVertices) {
    const std::vector<std::vector<WKPoint>> polygons = {
        // Repeated points (zero-length edges).
        {WKPoint(10, 10), WKPoint(50, 10), WKPoint(50, 10), WKPoint(50, 50)},
        {WKPoint(5, 5), WKPoint(5, 5), WKPoint(5, 5)},
        // Edges that turn straight back.
        {WKPoint(10, 10), WKPoint(50, 10), WKPoint(10, 10)},
        {WKPoint(10, 10), WKPoint(50, 10)},
        {WKPoint(10, 10), WKPoint(50, 10), WKPoint(30, 10), WKPoint(30, 40)},
        // Nearly straight back.
        {WKPoint(10, 10), WKPoint(50, 10), WKPoint(10, 10.0001f)},
    };
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    for (size_t p = 0; p < polygons.size(); ++p) {
        for (float border : {0.0f, 3.0f}) {
            SCOPED_TRACE(testing::Message() << "polygon " << p << " border " << border);
            node->clear();
            node->drawPolygon(polygons[p].data(), static_cast<unsigned int>(polygons[p].size()), kGreen, border, kRed);
            const wkV2F_C4B_T2F* v = node->getVertices();
            // A cut miter reaches at most 10 widths (of at least 0.5) from its point.
            for (unsigned int i = 0; i < node->getVertexCount(); ++i) {
                for (float f : {v[i].vertices.x, v[i].vertices.y, v[i].texCoords.u, v[i].texCoords.v}) {
                    ASSERT_TRUE(std::isfinite(f)) << "vertex " << i;
                }
                EXPECT_LT(std::fabs(v[i].vertices.x - 30), 20 + 10 * 3 + 1) << i;
                EXPECT_LT(std::fabs(v[i].vertices.y - 25), 25 + 10 * 3 + 1) << i;
            }
            node->draw();
        }
    }
}

TEST_F(DrawNode, ClearThenDrawMakesAnEmptyDrawCall) {
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    std::vector<WKPoint> sq = square(20, 20, 40);
    node->drawPolygon(sq.data(), 4, kGreen, 0, kRed);
    node->draw();
    EXPECT_EQ(host->readPixel(40, 40), 0x00FF00FFu);

    node->clear();
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned int draws = g_uNumberOfDraws;
    node->draw();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    EXPECT_EQ(host->readPixel(40, 40), kClear);
}

TEST_F(DrawNode, DestroyingTheBoundNodeLeavesTheCacheRight) {
    WKDrawNode* node = new WKDrawNode();
    ASSERT_TRUE(node->init());
    std::vector<WKPoint> sq = square(20, 20, 40);
    node->drawPolygon(sq.data(), 4, kGreen, 0, kRed);
    node->draw();
    node->release();
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);

    // A new node may get the same array-object name; it must still draw.
    glClear(GL_COLOR_BUFFER_BIT);
    WKDrawNode* again = WKDrawNode::create();
    again->drawPolygon(sq.data(), 4, kRed, 0, kRed);
    again->draw();
    EXPECT_EQ(host->readPixel(40, 40), 0xFF0000FFu);
}

// Every shape of one node in one draw call, each where it should be: a
// filled circle, a rectangle outline, a 3-pixel segment with round ends, a
// dot, an ellipse and a polyline.
TEST_F(DrawNode, EveryShapeOfANodeLandsWhereItShouldInOneDrawCall) {
    const wkColor4F blue = {0, 0, 1, 1};
    const wkColor4F white = {1, 1, 1, 1};
    const wkColor4F none = {0, 0, 0, 0};
    WKDrawNode* node = WKDrawNode::create();
    ASSERT_NE(node, nullptr);
    node->drawCircle(WKPoint(60, 60), 20, kGreen, 0, none);
    node->drawRect(WKPoint(200, 60), WKPoint(120, 20), none, 2, kRed);
    node->drawSegment(WKPoint(20, 120.5f), WKPoint(100, 120.5f), 3, blue);
    node->drawDot(WKPoint(200, 200), 10, white);
    node->drawEllipse(WKPoint(60, 200), 40, 10, kRed, 0, none);
    const WKPoint zigzag[3] = {WKPoint(130, 90), WKPoint(160, 110), WKPoint(190, 90)};
    node->drawPolyline(zigzag, 3, 4, kGreen);
    // Sizes that draw nothing add nothing.
    const unsigned int vertices = node->getVertexCount();
    node->drawDot(WKPoint(1, 1), 0, white);
    node->drawSegment(WKPoint(1, 1), WKPoint(9, 9), -1, white);
    node->drawCircle(WKPoint(1, 1), std::nanf(""), white, 0, none);
    node->drawPolyline(zigzag, 1, 4, kGreen);
    EXPECT_EQ(node->getVertexCount(), vertices);

    const unsigned int draws = g_uNumberOfDraws;
    node->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    const uint32_t green = 0x00FF00FFu, red = 0xFF0000FFu, blueP = 0x0000FFFFu, whiteP = 0xFFFFFFFFu;
    expectPixels({
        // The circle: its centre, near its rim on each axis, and just past it.
        {60, 60, green}, {78, 60, green}, {41, 60, green}, {60, 78, green}, {72, 72, green},
        {82, 60, kClear}, {37, 60, kClear}, {60, 82, kClear}, {75, 75, kClear},
        // The outline: 2 pixels centred on the edges at x = 120, 200 and y = 20, 60, nothing inside.
        {119, 40, red}, {120, 40, red}, {199, 40, red}, {200, 40, red}, {160, 19, red}, {160, 60, red},
        {117, 40, kClear}, {122, 40, kClear}, {160, 40, kClear}, {160, 57, kClear}, {203, 40, kClear},
        // The segment: three rows, and round ends half its width past its points.
        {60, 119, blueP}, {60, 120, blueP}, {60, 121, blueP}, {60, 117, kClear}, {60, 123, kClear},
        {19, 120, blueP}, {100, 120, blueP}, {17, 120, kClear}, {103, 120, kClear},
        // The dot, round: within 10 of (200, 200).
        {200, 200, whiteP}, {208, 200, whiteP}, {200, 191, whiteP}, {211, 200, kClear}, {207, 207, kClear},
        // The ellipse, 40 wide and 10 high each side.
        {95, 200, red}, {60, 208, red}, {102, 200, kClear}, {60, 212, kClear},
        // The polyline, through its middle point and along its first leg.
        {160, 110, green}, {145, 100, green}, {175, 100, green}, {160, 100, kClear},
    });
}

// drawRect's outline is as wide as asked, centred on the edge, at any width.
TEST_F(DrawNode, RectOutlineIsItsWidthCentredOnTheEdge) {
    const wkColor4F none = {0, 0, 0, 0};
    for (int width : {2, 6, 10}) {
        SCOPED_TRACE(width);
        WKDrawNode* node = WKDrawNode::create();
        ASSERT_NE(node, nullptr);
        node->drawRect(WKPoint(60, 60), WKPoint(180, 180), none, static_cast<float>(width), kRed);
        wkGLClearColor(0, 0, 0, 1);
        wkGLClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        const int half = width / 2;
        // Across the left edge (x = 60) and the bottom one (y = 60), at the middle of each.
        for (int d = -half; d < half; ++d) {
            EXPECT_EQ(host->readPixel(60 + d, 120), 0xFF0000FFu) << "x " << 60 + d;
            EXPECT_EQ(host->readPixel(120, 60 + d), 0xFF0000FFu) << "y " << 60 + d;
        }
        EXPECT_EQ(host->readPixel(60 - half - 1, 120), kClear);
        EXPECT_EQ(host->readPixel(60 + half, 120), kClear);
        EXPECT_EQ(host->readPixel(120, 60 + half), kClear);
    }
}

// A half-transparent polyline blends once per pixel: at each joint it is
// the shade it is along its legs, whichever way it turns, and its ends are
// round.
TEST_F(DrawNode, TranslucentPolylineIsNoDarkerAtItsJoints) {
    const wkColor4F half = {1, 1, 1, 0.5f};
    struct Case {
        const char* name;
        WKPoint points[3];
        WKPoint leg;
    };
    const Case cases[] = {
        {"right angle", {WKPoint(40, 60), WKPoint(140, 60), WKPoint(140, 200)}, WKPoint(90, 60)},
        {"sharp turn", {WKPoint(30, 60), WKPoint(200, 60), WKPoint(60, 150)}, WKPoint(100, 60)},
        {"shallow bend", {WKPoint(20, 100), WKPoint(120, 100), WKPoint(230, 130)}, WKPoint(70, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKDrawNode* node = WKDrawNode::create();
        ASSERT_NE(node, nullptr);
        node->drawPolyline(c.points, 3, 12, half);
        wkGLClearColor(0, 0, 0, 1);
        wkGLClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        const uint32_t leg = host->readPixel(static_cast<int>(c.leg.x), static_cast<int>(c.leg.y));
        // One layer of white at half alpha over black.
        EXPECT_NEAR(static_cast<int>(leg >> 24), 128, 1);
        const WKPoint joint = c.points[1];
        // The joint itself and a pixel either side of it, inside the line.
        for (int dx = -2; dx <= 2; dx += 2) {
            EXPECT_EQ(host->readPixel(static_cast<int>(joint.x) + dx, static_cast<int>(joint.y)), leg)
                << "at the joint, " << dx << " across";
        }
        // A round end: half the width past the first point on its axis,
        // not at the square corner.
        const WKPoint start = c.points[0];
        EXPECT_EQ(host->readPixel(static_cast<int>(start.x) - 4, static_cast<int>(start.y)), leg);
        EXPECT_EQ(host->readPixel(static_cast<int>(start.x) - 5, static_cast<int>(start.y) + 5), kClear);
    }
}

// A circle is round at any size: every pixel whose centre lies more than a
// pixel inside the rim is filled, and every one more than a pixel outside
// is not, at radii from 3 to 120; the sides grow with the radius in pixels.
TEST_F(DrawNode, CirclesAreRoundAtEverySize) {
    for (float radius : {3.0f, 10.0f, 47.5f, 120.0f}) {
        SCOPED_TRACE(radius);
        wktest::clearTo(kClear);
        WKDrawNode* node = WKDrawNode::create();
        node->drawCircle(WKPoint(128, 128), radius, kGreen, 0, {0, 0, 0, 0});
        node->visit();
        const std::vector<uint32_t> shown = wktest::readPixels(host, 0, 0, 256, 256);
        int wrong = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const float d = std::hypot(x + 0.5f - 128, y + 0.5f - 128);
                const uint32_t got = shown[static_cast<size_t>(y * 256 + x)];
                if ((d < radius - 1 && got != 0x00FF00FFu) || (d > radius + 1 && got != kClear)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_LT(WKDrawNode::segmentsForRadius(10), WKDrawNode::segmentsForRadius(1000));
    EXPECT_EQ(WKDrawNode::segmentsForRadius(1e30f), WKDrawNode::kMaxCircleSegments);
    EXPECT_EQ(WKDrawNode::segmentsForRadius(std::nanf("")), 12u);
}
