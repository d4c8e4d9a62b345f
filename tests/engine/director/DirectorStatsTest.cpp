#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/WKBool.h"
#include "engine/base/WKConfiguration.h"
#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelAtlas.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/time/HostClock.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/GLTestHost.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;

namespace {

// Stands for a scene's drawing: a number of draw calls that take some time.
class BusyNode : public WKNode {
public:
    BusyNode(ManualClock* clock, unsigned int draws, double seconds)
        : draws(draws), m_clock(clock), m_seconds(seconds) {}
    void draw() override {
        WK_INCREMENT_GL_DRAWS(draws);
        m_clock->advance(m_seconds);
    }

    unsigned int draws;

private:
    ManualClock* m_clock;
    double m_seconds;
};

// A fresh director on the headless host (256 x 256: labels scaled by
// 256 / 320), timed by a manual clock; ended after each test.
class DirectorStatsTest : public DirectorTestEnv {
protected:
    static constexpr float kFactor = 256.0f / 320.0f;

    // Runs a scene that makes `draws` draw calls taking `busy` seconds, for
    // one frame without statistics; after it frames 1/60 s apart start
    // m_frameGap after the drawing ends.
    BusyNode* runBusyScene(unsigned int draws, double busy) {
        WKScene* scene = WKScene::create();
        BusyNode* node = new BusyNode(&clock, draws, busy);
        scene->addChild(node);
        node->release();
        director->runWithScene(scene);
        m_frameGap = 1.0 / 60 - busy;
        frame(1.0 / 60);
        return node;
    }

    // Pixels of the white glyph fill within [x0, x1) x [y0, y1).
    int whitePixels(int x0, int y0, int x1, int y1) {
        const std::vector<uint8_t> rgba = host->readPixels(x0, y0, x1 - x0, y1 - y0);
        int count = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            count += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] > 200;
        }
        return count;
    }
    // The white pixels of each character cell of a label's line: the
    // labels' glyphs fill the lowest 16 of their 32 rows, so each line is a
    // band 16 x factor high.
    std::vector<int> lineCells(float lineY, int cells) {
        std::vector<int> out;
        for (int i = 0; i < cells; ++i) {
            const int x0 = static_cast<int>(i * 12 * kFactor + 0.5f);
            const int x1 = static_cast<int>((i + 1) * 12 * kFactor);
            out.push_back(whitePixels(x0, static_cast<int>(lineY + 0.5f), x1, static_cast<int>(lineY + 16 * kFactor)));
        }
        return out;
    }

    double m_frameGap = 1.0 / 60;
};

}  // namespace

TEST_F(DirectorStatsTest, LabelsAreMadeOverTheBuiltInDigits) {
    WKLabelAtlas* labels[3] = {director->getFPSLabel(), director->getSPFLabel(), director->getDrawsLabel()};
    const char* texts[3] = {"00.0", "0.000", "000"};
    const float heights[3] = {0.0f, 17.0f * kFactor, 34.0f * kFactor};
    WKTexture2D* digits = WKTextureCache::sharedTextureCache()->textureForKey("wk_fps_images");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getPixelsWide(), 256u);
    EXPECT_EQ(digits->getPixelsHigh(), 32u);
    EXPECT_EQ(digits->getPixelFormat(), kWKTexture2DPixelFormat_RGBA4444);
    // Made at RGBA4444 without changing what other textures get.
    EXPECT_EQ(WKTexture2D::getDefaultAlphaPixelFormat(), kWKTexture2DPixelFormat_RGBA8888);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        ASSERT_NE(labels[i], nullptr);
        EXPECT_STREQ(labels[i]->getString(), texts[i]);
        EXPECT_EQ(labels[i]->getTexture(), digits);
        EXPECT_TRUE(labels[i]->isIgnoreContentScaleFactor());
        EXPECT_EQ(labels[i]->getMapStartChar(), static_cast<unsigned int>('.'));
        EXPECT_EQ(labels[i]->getItemWidth(), 12u);
        EXPECT_EQ(labels[i]->getItemHeight(), 32u);
        EXPECT_EQ(labels[i]->getItemsPerRow(), 21u);
        EXPECT_FLOAT_EQ(labels[i]->getScale(), kFactor);
        EXPECT_FLOAT_EQ(labels[i]->getPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(labels[i]->getPosition().y, heights[i]);
    }

    // Made again: new labels over a new image, nothing left behind.
    labels[0]->retain();
    director->createStatsLabel();
    EXPECT_NE(director->getFPSLabel(), labels[0]);
    EXPECT_EQ(labels[0]->retainCount(), 1u);
    labels[0]->release();
    WKTexture2D* again = WKTextureCache::sharedTextureCache()->textureForKey("wk_fps_images");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, digits);
    EXPECT_EQ(director->getDrawsLabel()->getTexture(), again);
}

TEST_F(DirectorStatsTest, DigitsImageHoldsTwelveDistinctGlyphsAtTheBottomOfTheirCells) {
    WKTexture2D* digits = WKTextureCache::sharedTextureCache()->textureForKey("wk_fps_images");
    ASSERT_NE(digits, nullptr);
    digits->setAliasTexParameters();
    // Every cell of the image's one row, at one texel per pixel over blue:
    // '.', '/', '0' to '9', then the nine cells after the glyphs.
    const char* text = "./0123456789:;<=>?@AB";
    WKLabelAtlas* glyphs = new WKLabelAtlas();
    ASSERT_TRUE(glyphs->initWithStringTexture(text, digits, 12, 32, '.'));
    director->setProjection(kWKDirectorProjection2D);
    glBindFramebuffer(GL_FRAMEBUFFER, host->defaultFramebuffer());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glyphs->visit();
    glyphs->release();

    std::vector<std::vector<uint8_t>> cells;
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i << " '" << text[i] << "'");
        // The upper half of every cell is empty, so lines 17 apart never overlap.
        const std::vector<uint8_t> upper = host->readPixels(i * 12, 16, 12, 16);
        for (size_t p = 0; p < upper.size(); p += 4) {
            ASSERT_EQ(upper[p + 2], 255) << "pixel " << p / 4;
        }
        const std::vector<uint8_t> lower = host->readPixels(i * 12, 0, 12, 16);
        int white = 0, outline = 0;
        for (size_t p = 0; p < lower.size(); p += 4) {
            const bool isWhite = lower[p] == 255 && lower[p + 1] == 255 && lower[p + 2] == 255;
            white += isWhite;
            outline += !isWhite && lower[p + 2] < 200;  // the blue darkened
        }
        if (i < 12) {
            EXPECT_GT(white, 8);
            EXPECT_GT(outline, white / 2);
        } else {
            EXPECT_EQ(white + outline, 0);  // past the glyphs the image is transparent
        }
        cells.push_back(lower);
    }
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b) {
            EXPECT_NE(cells[a], cells[b]) << "glyphs " << a << " and " << b << " look the same";
        }
    }
}

TEST_F(DirectorStatsTest, StatisticsDrawThreeLinesInTheCorner) {
    frame(1.0 / 60);
    EXPECT_EQ(whitePixels(0, 0, 256, 256), 0);  // off: nothing drawn

    director->setDisplayStats(true);
    frame(1.0 / 60);
    // "00.0" at the bottom, "0.000" above it, "000" above that.
    const std::vector<int> fps = lineCells(0.0f, 5);
    const std::vector<int> spf = lineCells(17.0f * kFactor, 6);
    const std::vector<int> draws = lineCells(34.0f * kFactor, 4);
    SCOPED_TRACE(testing::Message() << "fps " << fps[0] << " " << fps[2] << " spf " << spf[0] << " " << spf[1]
                                    << " draws " << draws[0]);
    EXPECT_GT(fps[2], 0);  // '.', smaller than the '0's
    EXPECT_EQ(fps[4], 0);
    for (int i : {0, 1, 3}) {
        EXPECT_GT(fps[i], fps[2]);
    }
    for (int i : {0, 2, 3, 4}) {
        EXPECT_GT(spf[i], spf[1]);
    }
    EXPECT_GT(spf[1], 0);
    EXPECT_EQ(spf[5], 0);
    for (int i : {0, 1, 2}) {
        EXPECT_GT(draws[i], fps[2]);
    }
    EXPECT_EQ(draws[3], 0);
    // Nothing outside the corner.
    EXPECT_EQ(whitePixels(60, 0, 256, 256), 0);
    EXPECT_EQ(whitePixels(0, 48, 256, 256), 0);
}

TEST_F(DirectorStatsTest, TextsRefreshOnceMoreThanHalfASecondHasPassed) {
    runBusyScene(3, 0.004);
    director->setDisplayStats(true);

    // The texts change at the first frame whose summed deltas exceed 0.5 s.
    float accumulated = 0.0f;
    int frames = 0;
    while (true) {
        frame(m_frameGap);
        ++frames;
        accumulated += director->getDeltaTime();
        if (accumulated > 0.5f) {
            break;
        }
        ASSERT_STREQ(director->getFPSLabel()->getString(), "00.0") << "frame " << frames;
        ASSERT_LT(frames, 100);
    }
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%.1f", static_cast<double>(frames / accumulated));
    EXPECT_STREQ(expected, "60.0");
    EXPECT_STREQ(director->getFPSLabel()->getString(), expected);
    EXPECT_FLOAT_EQ(director->getFrameRate(), frames / accumulated);
    EXPECT_STREQ(director->getSPFLabel()->getString(), "0.004");
    // The scene's three draws; the labels' own are not counted.
    EXPECT_STREQ(director->getDrawsLabel()->getString(), "   3");

    // Spaces lie outside the digits map: the draws line shows only its '3'.
    const std::vector<int> draws = lineCells(34.0f * kFactor, 5);
    EXPECT_EQ(draws[0] + draws[1] + draws[2], 0);
    EXPECT_GT(draws[3], 0);
    EXPECT_EQ(draws[4], 0);

    // Both counters restarted: the next refresh comes after another 0.5 s.
    director->getFPSLabel()->setString("x");
    accumulated = 0.0f;
    for (int i = 0; i < 5; ++i) {
        frame(m_frameGap);
        accumulated += director->getDeltaTime();
    }
    EXPECT_STREQ(director->getFPSLabel()->getString(), "x");
    while (accumulated <= 0.5f) {
        frame(m_frameGap);
        accumulated += director->getDeltaTime();
    }
    EXPECT_STREQ(director->getFPSLabel()->getString(), "60.0");
}

TEST_F(DirectorStatsTest, LongTextsAreCutToTheStatisticsBuffer) {
    BusyNode* node = runBusyScene(123456789, 0.0);
    g_uNumberOfDraws = 0;  // nothing resets it while statistics are off
    director->setDisplayStats(true);
    frame(0.6);
    // One frame in 0.6 s; nine digits of draws fit.
    EXPECT_STREQ(director->getFPSLabel()->getString(), "1.7");
    EXPECT_STREQ(director->getDrawsLabel()->getString(), "123456789");
    // Ten do not: the tenth is cut.
    node->draws = 1234567890u;
    frame(0.6);
    EXPECT_STREQ(director->getDrawsLabel()->getString(), "123456789");
    node->draws = 0;
    frame(0.6);
    EXPECT_STREQ(director->getDrawsLabel()->getString(), "   0");
}

TEST_F(DirectorStatsTest, DisplayFpsSettingTurnsStatisticsOn) {
    // A director made while the configuration says so.
    WKPoolManager::sharedPoolManager()->pop();
    director->end();
    director->mainLoop();
    WKConfiguration::sharedConfiguration()->setObject("wick.display_fps", WKBool::create(true));
    director = WKDirector::sharedDirector();
    EXPECT_TRUE(director->isDisplayStats());
    EXPECT_EQ(director->getFPSLabel(), nullptr);  // no surface yet
    attachHostView();
    ASSERT_NE(director->getFPSLabel(), nullptr);
    frame(1.0 / 60);
    EXPECT_GT(whitePixels(0, 0, 40, 14), 0);
}
