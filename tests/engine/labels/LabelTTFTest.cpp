#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/TestFonts.h"
#include "tests/support/SpriteTestEnv.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKTextRenderer.h"

using namespace wick;

namespace {

// Counts the textures a label installs: each rendering installs one.
class CountingLabel : public WKLabelTTF {
public:
    static CountingLabel* create(const char* text, const char* font, float size) {
        CountingLabel* label = new CountingLabel();
        if (!label->initWithString(text, font, size)) {
            delete label;
            return nullptr;
        }
        label->autorelease();
        label->renders = 0;
        return label;
    }
    void setTexture(WKTexture2D* texture) override {
        ++renders;
        WKLabelTTF::setTexture(texture);
    }
    int renders = 0;
};

// Bounding box and centre of the framebuffer pixels that match, GL
// coordinates (y up).
struct Ink {
    int left = INT_MAX, bottom = INT_MAX, right = -1, top = -1;
    long count = 0;
    double sumX = 0, sumY = 0;
    bool any() const { return count > 0; }
    double cx() const { return sumX / count; }
    double cy() const { return sumY / count; }
};

Ink inkOf(HeadlessGLHost* host, const std::function<bool(const uint8_t*)>& match) {
    const int w = host->width(), h = host->height();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Ink ink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!match(px.data() + (static_cast<size_t>(y) * w + x) * 4)) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
            ++ink.count;
            ink.sumX += x;
            ink.sumY += y;
        }
    }
    return ink;
}

bool anyInk(const uint8_t* p) { return p[0] > 40 || p[1] > 40 || p[2] > 40; }

WKSize measure(const char* text, int size) {
    WKTextRenderer renderer;
    EXPECT_TRUE(renderer.init("Helvetica", size));
    return renderer.calculateStringSize(text, 0, 0);
}

using LabelTTFGL = SpriteGLTest;

}  // namespace

TEST_F(LabelTTFGL, CreateGivesHelveticaTwelveLeftTopAndRendersNothingYet) {
    CountingLabel* probe = new CountingLabel();
    ASSERT_TRUE(probe->init());
    EXPECT_EQ(probe->renders, 1);  // the sprite's own white texture, no text rendered
    probe->release();

    WKLabelTTF* label = WKLabelTTF::create();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 12.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), 0);
    EXPECT_EQ(label->getVerticalAlignment(), 0);
    EXPECT_TRUE(label->getDimensions().equals(WKSizeZero));
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getTexture(), WKSprite::whiteTexture());
    EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));

    // The label protocol reaches the label's own text; NULL is the empty text.
    WKLabelProtocol* text = label;
    text->setString("Wick");
    EXPECT_STREQ(label->getString(), "Wick");
    EXPECT_GT(label->getContentSize().width, 0.0f);
    text->setString(nullptr);
    EXPECT_STREQ(text->getString(), "");

    // Unknown alignment codes make no label.
    EXPECT_EQ(WKLabelTTF::create("x", "Helvetica", 12, WKSize(10, 10), 3, 0), nullptr);
    EXPECT_EQ(WKLabelTTF::create("x", "Helvetica", 12, WKSize(10, 10), 0, -1), nullptr);
}

// Only an effective change renders a new texture; layout changes made while
// the text is empty render nothing until a text comes.
TEST_F(LabelTTFGL, RendersOnlyWhenTextOrDefinitionChanges) {
    CountingLabel* label = CountingLabel::create("Wick", "Helvetica", 16);
    ASSERT_NE(label, nullptr);
    struct Step {
        const char* what;
        std::function<void(WKLabelTTF*)> change;
        int renders;
    };
    const Step steps[] = {
        {"same text", [](WKLabelTTF* l) { l->setString("Wick"); }, 0},
        {"new text", [](WKLabelTTF* l) { l->setString("Tumble"); }, 1},
        {"same size", [](WKLabelTTF* l) { l->setFontSize(16); }, 0},
        {"size 17", [](WKLabelTTF* l) { l->setFontSize(17); }, 1},
        {"same font", [](WKLabelTTF* l) { l->setFontName("Helvetica"); }, 0},
        {"other font", [](WKLabelTTF* l) { l->setFontName("DejaVu Serif"); }, 1},
        {"null font", [](WKLabelTTF* l) { l->setFontName(nullptr); }, 0},
        {"same box", [](WKLabelTTF* l) { l->setDimensions(WKSizeZero); }, 0},
        {"box", [](WKLabelTTF* l) { l->setDimensions(WKSize(120, 40)); }, 1},
        {"same horizontal", [](WKLabelTTF* l) { l->setHorizontalAlignment(0); }, 0},
        {"right", [](WKLabelTTF* l) { l->setHorizontalAlignment(2); }, 1},
        {"unknown horizontal", [](WKLabelTTF* l) { l->setHorizontalAlignment(5); }, 0},
        {"same vertical", [](WKLabelTTF* l) { l->setVerticalAlignment(0); }, 0},
        {"bottom", [](WKLabelTTF* l) { l->setVerticalAlignment(2); }, 1},
        {"unknown vertical", [](WKLabelTTF* l) { l->setVerticalAlignment(-1); }, 0},
        {"same fill", [](WKLabelTTF* l) { l->setFontFillColor(wkWHITE); }, 0},
        {"red fill", [](WKLabelTTF* l) { l->setFontFillColor(wkRED); }, 1},
        {"stroke on", [](WKLabelTTF* l) { l->enableStroke(wkBLUE, 2); }, 1},
        {"same stroke", [](WKLabelTTF* l) { l->enableStroke(wkBLUE, 2); }, 0},
        {"stroke off", [](WKLabelTTF* l) { l->disableStroke(); }, 1},
        {"stroke off again", [](WKLabelTTF* l) { l->disableStroke(); }, 0},
        {"shadow on", [](WKLabelTTF* l) { l->enableShadow(WKSize(3, -3), 1, 0); }, 1},
        {"same shadow", [](WKLabelTTF* l) { l->enableShadow(WKSize(3, -3), 1, 0); }, 0},
        {"shadow off", [](WKLabelTTF* l) { l->disableShadow(); }, 1},
        {"definition as it is", [](WKLabelTTF* l) { l->setTextDefinition(l->getTextDefinition()); }, 0},
        {"definition with two changes",
         [](WKLabelTTF* l) {
             _wkFontDefinition d = l->getTextDefinition();
             d.m_fontSize = 20;
             d.m_alignment = 1;
             l->setTextDefinition(d);
         },
         1},
        {"empty text", [](WKLabelTTF* l) { l->setString(""); }, 1},
        {"size while empty", [](WKLabelTTF* l) { l->setFontSize(30); }, 0},
        {"box while empty", [](WKLabelTTF* l) { l->setDimensions(WKSize(90, 50)); }, 0},
        {"font while empty", [](WKLabelTTF* l) { l->setFontName("Helvetica"); }, 0},
        {"fill while empty", [](WKLabelTTF* l) { l->setFontFillColor(wkGREEN); }, 0},
        {"text again", [](WKLabelTTF* l) { l->setString("x"); }, 1},
    };
    for (const Step& s : steps) {
        const int before = label->renders;
        s.change(label);
        EXPECT_EQ(label->renders - before, s.renders) << s.what;
    }
    // The text rendered last used everything stored while it was empty.
    EXPECT_EQ(label->getFontSize(), 30.0f);
    EXPECT_TRUE(label->getContentSize().equals(WKSize(90, 50)));
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 90u);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), 50u);
}

TEST_F(LabelTTFGL, ContentSizeFollowsTheRenderedText) {
    WKLabelTTF* label = WKLabelTTF::create("Tumble", "Helvetica", 20);
    ASSERT_NE(label, nullptr);
    struct Case {
        const char* text;
        WKSize box;
    };
    const Case cases[] = {
        {"Tumble", WKSizeZero},
        {"Tumblewick engine", WKSizeZero},
        {"Tumble\nwick", WKSizeZero},
        {"Tumble", WKSize(150, 70)},
        {"a much longer line than the box", WKSize(60, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setDimensions(c.box);
        label->setString(c.text);
        const WKSize want = c.box.equals(WKSizeZero) ? measure(c.text, 20) : c.box;
        ASSERT_GT(want.width, 0.0f);
        EXPECT_EQ(label->getContentSize().width, want.width);
        EXPECT_EQ(label->getContentSize().height, want.height);
        EXPECT_TRUE(label->getTextureRect().equals(WKRect(0, 0, want.width, want.height)));
        EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<unsigned int>(want.width));
        EXPECT_TRUE(label->getTexture()->hasPremultipliedAlpha());
    }
    // Equal texts render nothing; a longer one is wider.
    const float before = label->getContentSize().width;
    label->setDimensions(WKSizeZero);
    label->setString("Tumblewick Tumblewick");
    EXPECT_GT(label->getContentSize().width, before);
}

// The ink lies where the label stands, and follows it when it moves.
TEST_F(LabelTTFGL, InkShowsInsideTheLabelWhereverItStands) {
    WKLabelTTF* label = WKLabelTTF::create("Wick", "Helvetica", 24);
    ASSERT_NE(label, nullptr);
    const WKSize size = label->getContentSize();
    label->setPosition(WKPoint(128, 128));
    label->visit();
    const Ink here = inkOf(host, anyInk);
    ASSERT_TRUE(here.any());
    EXPECT_GE(here.left, static_cast<int>(128 - size.width / 2));
    EXPECT_LE(here.right, static_cast<int>(128 + size.width / 2));
    EXPECT_GE(here.bottom, static_cast<int>(128 - size.height / 2));
    EXPECT_LE(here.top, static_cast<int>(128 + size.height / 2));
    // Most of the box is covered one way or the other by a four-letter word.
    EXPECT_GT(here.right - here.left, size.width / 2);

    clear();
    label->setPosition(WKPoint(60, 200));
    label->visit();
    const Ink there = inkOf(host, anyInk);
    ASSERT_TRUE(there.any());
    EXPECT_EQ(there.left - here.left, -68);
    EXPECT_EQ(there.right - here.right, -68);
    EXPECT_EQ(there.bottom - here.bottom, 72);
    EXPECT_EQ(there.top - here.top, 72);
}

// Horizontal 0 left, 1 centre, 2 right and vertical 0 top, 1 centre,
// 2 bottom put the text in that third of the box.
TEST_F(LabelTTFGL, AlignmentAndBoxReachTheRenderer) {
    const int boxW = 120, boxH = 60, x0 = 40, y0 = 40;
    WKLabelTTF* label = WKLabelTTF::create("Ij", "Helvetica", 16, WKSize(boxW, boxH), 0, 0);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(WKPoint(0, 0));
    label->setPosition(WKPoint(x0, y0));
    for (int vertical = 0; vertical < 3; ++vertical) {
        for (int horizontal = 0; horizontal < 3; ++horizontal) {
            SCOPED_TRACE(testing::Message() << "h " << horizontal << " v " << vertical);
            label->setHorizontalAlignment(horizontal);
            label->setVerticalAlignment(vertical);
            EXPECT_TRUE(label->getContentSize().equals(WKSize(boxW, boxH)));
            clear();
            label->visit();
            const Ink ink = inkOf(host, anyInk);
            ASSERT_TRUE(ink.any());
            EXPECT_GE(ink.left, x0);
            EXPECT_LT(ink.right, x0 + boxW);
            EXPECT_GE(ink.bottom, y0);
            EXPECT_LT(ink.top, y0 + boxH);
            EXPECT_EQ(static_cast<int>((ink.cx() - x0) * 3 / boxW), horizontal);
            // Thirds counted from the top of the box.
            EXPECT_EQ(static_cast<int>((y0 + boxH - 1 - ink.cy()) * 3 / boxH), vertical);
        }
    }
}

TEST_F(LabelTTFGL, FillStrokeAndShadowTravelInTheDefinition) {
    WKLabelTTF* label = WKLabelTTF::create("Wick", "Helvetica", 32);
    ASSERT_NE(label, nullptr);
    label->setPosition(WKPoint(128, 128));
    const unsigned int plainW = label->getTexture()->getPixelsWide();
    const unsigned int plainH = label->getTexture()->getPixelsHigh();

    // Red glyphs: every inked pixel is red (premultiplied over black).
    label->setFontFillColor(wkRED);
    EXPECT_TRUE(wkc3BEqual(label->getTextDefinition().m_fontFillColor, wkRED));
    label->visit();
    const Ink red = inkOf(host, [](const uint8_t* p) { return p[0] > 200 && p[1] < 30 && p[2] < 30; });
    const Ink other = inkOf(host, [](const uint8_t* p) { return p[1] > 40 || p[2] > 40; });
    EXPECT_GT(red.count, 50);
    EXPECT_FALSE(other.any());

    // A blue outline of 3 points: room for it, and blue pixels round the red.
    label->enableStroke(wkBLUE, 3);
    const _wkFontDefinition stroked = label->getTextDefinition();
    EXPECT_TRUE(stroked.m_stroke.m_strokeEnabled);
    EXPECT_EQ(stroked.m_stroke.m_strokeSize, 3.0f);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), plainW + 3);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), plainH + 3);
    clear();
    label->visit();
    const Ink blue = inkOf(host, [](const uint8_t* p) { return p[2] > 200 && p[0] < 60; });
    EXPECT_GT(blue.count, 50);
    label->disableStroke();
    EXPECT_EQ(label->getTexture()->getPixelsWide(), plainW);

    // A shadow 6 right and 6 down: room for it, and over white the grey
    // shadow lies right of and below the red glyphs.
    label->enableShadow(WKSize(6, -6), 1.0f, 0.0f);
    EXPECT_EQ(label->getTexture()->getPixelsWide(), plainW + 6);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), plainH + 6);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    label->visit();
    const Ink glyphs = inkOf(host, [](const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; });
    const Ink shadow = inkOf(host, [](const uint8_t* p) {
        return p[0] < 235 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
    });
    ASSERT_TRUE(glyphs.any());
    ASSERT_TRUE(shadow.any());
    EXPECT_NEAR(shadow.cx() - glyphs.cx(), 6.0, 2.5);
    EXPECT_NEAR(shadow.cy() - glyphs.cy(), -6.0, 2.5);
    glClearColor(0, 0, 0, 1);
}

// A text that cannot be rendered installs an empty texture: the label shows
// nothing until a font size that can be rendered comes.
TEST_F(LabelTTFGL, UnrenderableTextShowsNothing) {
    WKLabelTTF* label = WKLabelTTF::create("Wick", "Helvetica", 0.5f);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->getTexture()->getName(), 0u);
    EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
    label->setPosition(WKPoint(128, 128));
    label->visit();
    EXPECT_FALSE(inkOf(host, anyInk).any());

    for (float bad : {-4.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        label->setFontSize(bad);
        EXPECT_TRUE(label->getContentSize().equals(WKSizeZero)) << bad;
    }
    label->setFontSize(18);
    EXPECT_GT(label->getContentSize().width, 0.0f);
    label->visit();
    EXPECT_TRUE(inkOf(host, anyInk).any());
}

// A font size that is not a number above 0 shows nothing and is named in
// one line, however many setters render the text again; a size above 0
// clears it, and a bad size after that is named anew.
TEST_F(LabelTTFGL, AFontSizeOfZeroOrBelowIsNamedOnce) {
    LogCapture log;
    WKLabelTTF* label = WKLabelTTF::create("Lives", "DejaVu Sans", 0);
    ASSERT_NE(label, nullptr);
    label->setFontSize(-3);
    label->setFontSize(std::numeric_limits<float>::quiet_NaN());
    label->setString("Lives: 3");
    label->setPosition(WKPoint(128, 128));
    label->visit();
    EXPECT_FALSE(inkOf(host, anyInk).any());
    EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
    label->setFontSize(16);
    EXPECT_GT(label->getContentSize().width, 0.0f);
    label->setFontSize(0);
    const std::vector<std::string>& lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Wick: WKLabelTTF \"Lives\": font size 0 is not a size above 0; the text is not shown");
    EXPECT_EQ(lines[1], "Wick: WKLabelTTF \"Lives: 3\": font size 0 is not a size above 0; the text is not shown");
}

// Text whose bitmap would pass the side limit shows nothing, whatever asked
// for it (its own size, a box, a stroke), and is logged once for all the
// setters that render it again, with the name its owner gives.
TEST_F(LabelTTFGL, TextPastTheBitmapLimitShowsNothingAndIsLoggedOnce) {
    const int side = WKTexture2D::maxTextSide();
    ASSERT_LE(side, WKTexture2D::kMaxTextSide);
    std::string wide;
    for (int i = 0; i < 13; ++i) {
        wide += (i ? "\n" : "") + std::string(16, 'W');
    }
    CountingLabel* label = CountingLabel::create("", "Helvetica", 512);
    ASSERT_NE(label, nullptr);
    label->setLogName([] { return std::string("Label \"score\""); });
    {
        LogCapture log;
        label->setString(wide.c_str());
        label->setFontSize(500);
        label->setFontName("Nimbus Sans");
        EXPECT_EQ(label->renders, 3);
        EXPECT_TRUE(label->isTextTooLarge());
        EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
        EXPECT_EQ(label->getTexture()->getName(), 0u);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find("Wick: Label \"score\": text of "), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("past the " + std::to_string(side) + "-pixel limit"), std::string::npos);
    }
    // A size that fits renders again; a box past the limit is refused anew
    // and logged anew; so is a stroke that pushes a fitting box past it.
    {
        LogCapture log;
        label->setFontSize(12);
        EXPECT_FALSE(label->isTextTooLarge());
        EXPECT_GT(label->getContentSize().width, 0.0f);
        label->setDimensions(WKSize(static_cast<float>(side + 1), 10.0f));
        EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
        label->setDimensions(WKSize(static_cast<float>(side), 10.0f));
        EXPECT_EQ(label->getContentSize().width, static_cast<float>(side));
        label->enableStroke(wkBLACK, 4.0f);
        EXPECT_TRUE(label->getContentSize().equals(WKSizeZero));
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // Without an owner's name the line names the label by its text.
    WKLabelTTF* plain = WKLabelTTF::create("", "Helvetica", 512);
    LogCapture log;
    plain->setString(wide.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].find("Wick: WKLabelTTF \"WWWWWWWWWWWWWWWW WWWWWWW...\": text of "), 0u)
        << log.lines()[0];
}

// While a text budget is open, text is rendered until the budget is spent
// (texts larger than the least a text is charged);
// from then on nothing more is rendered, however small, until it closes.
// Budgets nest, each charged with what is rendered inside it.
TEST_F(LabelTTFGL, AnOpenTextBudgetStopsRenderingOnceSpent) {
    const WKSize one = measure("Wick", 96);
    const long long pixels = static_cast<long long>(one.width) * static_cast<long long>(one.height);
    ASSERT_GT(pixels, WKTextBudget::kTextFloor);
    EXPECT_EQ(WKTextBudget::remaining(), -1);
    WKTextBudget outer(100 * pixels);
    LogCapture log;
    {
        WKTextBudget inner(2 * pixels + pixels / 2);
        WKLabelTTF* a = WKLabelTTF::create("Wick", "Helvetica", 96);
        WKLabelTTF* b = WKLabelTTF::create("Wick", "Helvetica", 96);
        EXPECT_EQ(inner.used(), 2 * pixels);
        EXPECT_FALSE(inner.isExhausted());
        WKLabelTTF* c = WKLabelTTF::create("Wick", "Helvetica", 96);
        EXPECT_TRUE(inner.isExhausted());
        WKLabelTTF* d = WKLabelTTF::create("W", "Helvetica", 6);
        for (WKLabelTTF* shown : {a, b}) {
            EXPECT_GT(shown->getContentSize().width, 0.0f);
        }
        for (WKLabelTTF* refused : {c, d}) {
            EXPECT_TRUE(refused->getContentSize().equals(WKSizeZero));
            EXPECT_STREQ(refused->getString(), refused == c ? "Wick" : "W");
            EXPECT_FALSE(refused->isTextTooLarge());
        }
        EXPECT_EQ(inner.used(), 2 * pixels);
        EXPECT_EQ(WKTextBudget::remaining(), 0);
    }
    EXPECT_EQ(outer.used(), 2 * pixels);
    EXPECT_FALSE(outer.isExhausted());
    WKLabelTTF* after = WKLabelTTF::create("Wick", "Helvetica", 96);
    EXPECT_GT(after->getContentSize().width, 0.0f);
    EXPECT_EQ(outer.used(), 3 * pixels);
    // Refusals by a budget are its owner's to log.
    EXPECT_TRUE(log.lines().empty());
}

// A text costs a budget at least the floor however few its pixels, and its
// marks the pixels they rasterise: a budget admits a bounded number of
// texts, and a text whose marks would pass the budget is not made.
TEST_F(LabelTTFGL, ABudgetChargesEachTextAtLeastTheFloorAndItsMarks) {
    {
        WKTextBudget budget(10 * WKTextBudget::kTextFloor);
        int shown = 0;
        for (int i = 0; i < 20; ++i) {
            shown += WKLabelTTF::create("W", "Helvetica", 6)->getContentSize().width > 0.0f;
        }
        EXPECT_EQ(shown, 10);
        EXPECT_TRUE(budget.isExhausted());
    }

    const std::string base = "a";
    std::string thirty = base, thousands = base;
    for (int i = 0; i < 2000; ++i) {
        (i < 30 ? thirty : thousands) += "\xcc\x81";
    }
    thousands = thirty + thousands.substr(1);
    auto costOf = [](const std::string& text) {
        WKTextBudget counter(1LL << 50);
        LogCapture log;
        WKLabelTTF::create(text.c_str(), wktest::kDejaVuSansFile, 96);
        return counter.used();
    };
    const long long plain = costOf(base);
    const long long marked = costOf(thirty);
    // Thirty accents over one letter draw thirty accents' area more than
    // the letter alone in the same bitmap; past thirty none are drawn, and
    // one line says so.
    EXPECT_GT(marked - plain, 30 * 20 * 20);
    EXPECT_EQ(costOf(thousands), marked);
    {
        LogCapture log;
        WKLabelTTF::create(thousands.c_str(), wktest::kDejaVuSansFile, 96);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("1970 marks past 30 on one character are not drawn"), std::string::npos)
            << log.lines()[0];
    }
    // A budget with room for the letter's bitmap but not for its marks.
    WKTextBudget budget(plain + (marked - plain) / 2);
    WKLabelTTF* refused = WKLabelTTF::create(thirty.c_str(), wktest::kDejaVuSansFile, 96);
    EXPECT_TRUE(refused->getContentSize().equals(WKSizeZero));
    EXPECT_TRUE(refused->isTextHeldBack());
    EXPECT_TRUE(budget.isExhausted());
}

// The texts of one budget name a few fonts at most: past them a text is
// drawn in the default face, as the empty name draws, with one log line for
// the budget; with no budget open any name is looked up.
TEST_F(LabelTTFGL, ABudgetsTextsPastItsFewFontNamesDrawInTheDefaultFace) {
    WKLabelTTF* plain = WKLabelTTF::create("Wick", "", 24);
    const WKSize defaultSize = plain->getContentSize();
    LogCapture log;
    {
        WKTextBudget budget(1LL << 40);
        WKLabelTTF* last = nullptr;
        for (size_t i = 0; i < WKTextBudget::kFontNames + 4; ++i) {
            const std::string name = i == 0 ? wktest::kDejaVuSansFile : "NoSuchFamily" + std::to_string(i);
            last = WKLabelTTF::create("Wick", name.c_str(), 24);
            EXPECT_GT(last->getContentSize().width, 0.0f) << name;
        }
        EXPECT_TRUE(last->getContentSize().equals(defaultSize));
    }
    EXPECT_EQ(log.count("texts name more than 8 fonts"), 1u);
    // Each name looked up that the machine lacks is said once too.
    EXPECT_EQ(log.count("no font named \"NoSuchFamily"), WKTextBudget::kFontNames - 1);
    EXPECT_EQ(log.lines().size(), WKTextBudget::kFontNames);
    // Outside a budget the name is the text's own.
    WKLabelTTF* named = WKLabelTTF::create("Wick", "NoSuchFamily99", 24);
    EXPECT_GT(named->getContentSize().width, 0.0f);
}

// A font name the machine has no font for is drawn in the default face and
// said once, however many labels ask for it; a name fontconfig has, or a
// generic one, says nothing.
TEST_F(LabelTTFGL, AFontNameTheMachineLacksIsNamedOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        WKLabelTTF* label = WKLabelTTF::create("Score", "Quillwort Grotesque Nine", 20);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 0.0f);
    }
    EXPECT_EQ(log.count("no font named \"Quillwort Grotesque Nine\" on this machine; drawn in"), 1u);
    for (const char* known : {"DejaVu Sans", "Nimbus Sans", "sans-serif"}) {
        ASSERT_NE(WKLabelTTF::create("Score", known, 20), nullptr);
        EXPECT_EQ(log.count(std::string("no font named \"") + known), 0u) << known;
    }
}

namespace {

void appendUTF8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Every code point of Unicode a label can take (all but U+0000, which ends
// a C string) laid out, one at a time (each a word of its own between
// spaces, a block of them a text) and all together (one line): a flag's
// regional indicators and U+FFFF once ended the process in the line
// breaker. Surrogates go in as their three UTF-8 bytes, as a text holding
// them would (each byte a replacement character). The long texts are too
// wide to show; each is laid out and measured all the same. The code
// points that ended it, each the whole text of a label, are drawn.
TEST_F(LabelTTFGL, EveryCodePointOfUnicodeIsLaidOutAndTheProcessLives) {
    const uint32_t kLast = 0x10FFFF, kBlock = 0x10000;
    std::string all;
    all.reserve(4 * (kLast + 1));
    WKTextRenderer renderer;
    ASSERT_TRUE(renderer.init("DejaVu Sans", 8));
    for (uint32_t first = 1; first <= kLast; first += kBlock) {
        std::string words;
        for (uint32_t cp = first; cp <= kLast && cp < first + kBlock; ++cp) {
            appendUTF8(cp, &words);
            words.push_back(' ');
            appendUTF8(cp, &all);
        }
        EXPECT_GT(renderer.calculateStringSize(words.c_str(), 0, 0).height, 0.0f) << std::hex << first;
    }
    WKLabelTTF* label = WKLabelTTF::create(all.c_str(), "DejaVu Sans", 8);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isTextTooLarge());
    label->setPosition(WKPoint(128, 128));
    std::vector<uint32_t> once{0xFFFF, 0xFFFE, 0x10FFFF, 0xFFFD};
    for (uint32_t cp = 0x1F1E6; cp <= 0x1F1FF; ++cp) once.push_back(cp);
    for (uint32_t cp : once) {
        std::string text;
        appendUTF8(cp, &text);
        label->setString(text.c_str());
        EXPECT_GT(label->getContentSize().width, 0.0f) << std::hex << cp;
    }
    // Flags (two indicators each, and one alone) and U+FFFF among letters:
    // drawn, with ink.
    label->setString("A\xf0\x9f\x87\xab\xf0\x9f\x87\xb7 \xef\xbf\xbf \xf0\x9f\x87\xaf\xf0\x9f\x87\xb5\xf0\x9f\x87\xa9 B");
    EXPECT_FALSE(label->isTextTooLarge());
    EXPECT_GT(label->getContentSize().width, 20.0f);
    label->visit();
    EXPECT_TRUE(inkOf(host, anyInk).any());
}
