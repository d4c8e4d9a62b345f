/*
 * Drives a stub EGL view through a frame size, a resolution policy and raw touch calls, then
 * checks the scale, viewport, scissor box, view name and touches that result. Touches go in as
 * platform ids with frame pixels and come back through a delegate as slot ids with design points;
 * the recording delegate copies them into a list that the tests index by order of delivery.
 * Setting the design resolution also changes the shared director and GL state, so the fixture
 * needs a GL context and restores the window size after each test. The policy test builds its own
 * view per case, while the others use the fixture's view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/base/WKSet.h"
#include "engine/director/WKDirector.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/input/WKTouch.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/StubEGLView.h"

using namespace wick;

namespace {

// One delivered event: its kind and, per touch, slot id and design point.
struct SeenTouch {
    // The slot number from getID, not the id handed to the view: the first touch down, sent as
    // 100, is seen here as 0.
    int id;
    float x;
    float y;
};
struct SeenEvent {
    char kind;  // 'b', 'm', 'e', 'c'
    std::vector<SeenTouch> touches;
};

// Funnels the four callbacks into one record, which tags each with a letter, so a test can check
// kind, order and content from a single list.
class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(WKSet* s, WKEvent*) override { record('b', s); }
    void touchesMoved(WKSet* s, WKEvent*) override { record('m', s); }
    void touchesEnded(WKSet* s, WKEvent*) override { record('e', s); }
    void touchesCancelled(WKSet* s, WKEvent*) override { record('c', s); }

    // In order of delivery and not cleared during a test, so an index counts from the test's
    // start.
    std::vector<SeenEvent> events;

private:
    // Copies the id and point out of each touch rather than keeping the pointer: a touch object is
    // updated by later moves, and the view lets go of it once it ends. An empty set is recorded
    // too, as an event with no touches, which the tests of skipped ends rely on.
    void record(char kind, WKSet* s) {
        SeenEvent ev{kind, {}};
        for (WKSetIterator it = s->begin(); it != s->end(); ++it) {
            WKTouch* t = static_cast<WKTouch*>(*it);
            ev.touches.push_back({t->getID(), t->getLocationInView().x, t->getLocationInView().y});
        }
        events.push_back(ev);
    }
};

// The design resolution reaches the shared director's window size and GL
// state, so each test runs on the GL host and puts the window size back.
class ViewProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        savedWinSize = WKDirector::sharedDirector()->getWinSize();
        view.setTouchDelegate(&delegate);
    }
    void TearDown() override {
        WKDirector::sharedDirector()->setWinSize(savedWinSize);
        WKDirector::sharedDirector()->setGLDefaultValues();
        WKPoolManager::sharedPoolManager()->pop();
    }
    void begin(std::vector<int> ids, float x = 10, float y = 10) { send('b', ids, x, y); }
    void move(std::vector<int> ids, float x = 20, float y = 20) { send('m', ids, x, y); }
    void finish(std::vector<int> ids, float x = 30, float y = 30) { send('e', ids, x, y); }
    // Puts every id at the same point, in one call, so several ids arrive as one platform event.
    // The two coordinate arrays must be as long as ids, since the view is given a single count for
    // all three. A kind other than b, m or e is sent as a cancel.
    void send(char kind, const std::vector<int>& ids, float x, float y) {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        const int n = static_cast<int>(ids.size());
        switch (kind) {
            case 'b': view.handleTouchesBegin(n, ids.data(), xs.data(), ys.data()); break;
            case 'm': view.handleTouchesMove(n, ids.data(), xs.data(), ys.data()); break;
            case 'e': view.handleTouchesEnd(n, ids.data(), xs.data(), ys.data()); break;
            default: view.handleTouchesCancel(n, ids.data(), xs.data(), ys.data()); break;
        }
    }
    // Sorted, so that a comparison doesn't depend on the order in which the set yields its
    // touches. In begin, move, finish and send the parameter of the same name hides this function.
    static std::vector<int> ids(const SeenEvent& ev) {
        std::vector<int> out;
        for (const SeenTouch& t : ev.touches) out.push_back(t.id);
        std::sort(out.begin(), out.end());
        return out;
    }

    HeadlessGLHost* host = nullptr;
    WKSize savedWinSize;
    // googletest builds a new fixture for each test, so view and delegate start with no live
    // touches and no events.
    wktest::StubEGLView view;
    RecordingTouchDelegate delegate;
};

}  // namespace

// Each case is worked from a 1136 x 640 frame. Fixed height: 640 / 320 gives a scale of 2, and the
// design width becomes 1136 / 2 = 568 instead of the 480 asked for.
TEST_F(ViewProtocolTest, PoliciesScaleTheDesignAreaIntoTheFrameAndConvertTouches) {
    struct Case {
        const char* name;
        float designW, designH;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        WKRect viewport;
        WKSize design;         // after the policy
        WKSize visibleSize;
        WKPoint visibleOrigin;
        WKPoint touchIn;       // frame pixels, y down
        WKPoint touchOut;      // design points, y down
    };
    // The frame's width over a design width of 960, about 1.183. No border scales both axes by it:
    // the picture is about 757 pixels tall in a frame of 640, so the viewport starts about 58.7
    // below the frame and only about 540.8 of the 640 design points are visible, from about 49.6
    // up.
    const float k = 1136.0f / 960.0f;
    const Case cases[] = {
        {"exact fit", 960, 640, kResolutionExactFit, k, 1.0f, {0, 0, 1136, 640}, {960, 640}, {960, 640}, {0, 0},
         {1136, 320}, {960, 320}},
        {"show all", 960, 640, kResolutionShowAll, 1.0f, 1.0f, {88, 0, 960, 640}, {960, 640}, {960, 640}, {0, 0},
         {88, 0}, {0, 0}},
        {"no border", 960, 640, kResolutionNoBorder, k, k, {0, (640 - 640 * k) / 2, 1136, 640 * k}, {960, 640},
         {960, 640 / k}, {0, (640 - 640 / k) / 2}, {0, 0}, {0, (640 - 640 / k) / 2}},
        {"fixed height", 480, 320, kResolutionFixedHeight, 2.0f, 2.0f, {0, 0, 1136, 640}, {568, 320}, {568, 320},
         {0, 0}, {1136, 640}, {568, 320}},
        {"fixed width", 568, 400, kResolutionFixedWidth, 2.0f, 2.0f, {0, 0, 1136, 640}, {568, 320}, {568, 320},
         {0, 0}, {284, 160}, {142, 80}},
        // The largest whole factor, centred on whole pixels; a touch on the
        // picture's first pixel is the design's top left.
        {"pixel perfect", 320, 180, kResolutionPixelPerfect, 3.0f, 3.0f, {88, 50, 960, 540}, {320, 180},
         {320, 180}, {0, 0}, {88 + 3 * 10, 50 + 3 * 20}, {10, 20}},
        // Bars of an odd total: the top one is the taller, and touches count
        // from it.
        {"pixel perfect, odd bars", 300, 213, kResolutionPixelPerfect, 3.0f, 3.0f, {118, 0, 900, 639}, {300, 213},
         {300, 213}, {0, 0}, {118, 1}, {0, 0}},
        // A frame smaller than the design shows it whole, at one over the
        // smallest whole divisor that fits: 1/2, 600 x 350 at (268, 145).
        {"pixel perfect, small frame", 1200, 700, kResolutionPixelPerfect, 0.5f, 0.5f, {268, 145, 600, 350},
         {1200, 700}, {1200, 700}, {0, 0}, {268 + 10, 145 + 20}, {20, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh view and delegate per case, so the event count below starts at zero and the new
        // touch is the only one.
        wktest::StubEGLView v;
        RecordingTouchDelegate d;
        v.setTouchDelegate(&d);
        v.setFrameSize(1136, 640);
        v.setDesignResolutionSize(c.designW, c.designH, c.policy);

        EXPECT_EQ(v.getResolutionPolicy(), c.policy);
        EXPECT_NEAR(v.getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(v.getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(v.getViewPortRect().origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(v.getViewPortRect().origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(v.getViewPortRect().size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(v.getViewPortRect().size.height, c.viewport.size.height, 1e-3);
        // Compared exactly, unlike the scaled values: the design sizes here are whole numbers,
        // adjusted or not.
        EXPECT_EQ(v.getDesignResolutionSize().width, c.design.width);
        EXPECT_EQ(v.getDesignResolutionSize().height, c.design.height);
        EXPECT_NEAR(v.getVisibleSize().width, c.visibleSize.width, 1e-3);
        EXPECT_NEAR(v.getVisibleSize().height, c.visibleSize.height, 1e-3);
        EXPECT_NEAR(v.getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(v.getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        // The director lays scenes out in the (possibly adjusted) design size.
        EXPECT_EQ(WKDirector::sharedDirector()->getWinSize().width, c.design.width);
        EXPECT_EQ(WKDirector::sharedDirector()->getWinSize().height, c.design.height);

        const int id = 42;
        v.handleTouchesBegin(1, &id, &c.touchIn.x, &c.touchIn.y);
        // Fatal checks, because the lines after them index into these lists.
        ASSERT_EQ(d.events.size(), 1u);
        ASSERT_EQ(d.events[0].touches.size(), 1u);
        EXPECT_NEAR(d.events[0].touches[0].x, c.touchOut.x, 1e-3);
        EXPECT_NEAR(d.events[0].touches[0].y, c.touchOut.y, 1e-3);
        v.handleTouchesEnd(1, &id, &c.touchIn.x, &c.touchIn.y);
    }
}

// Show-all letterboxes on whole pixels: the two bars of each pair differ by
// at most one pixel, the odd one above (or to the right), and the picture
// keeps the design's aspect to the pixel.
TEST_F(ViewProtocolTest, ShowAllBarsAreEvenButForTheOddPixelAboveOrRight) {
    struct Case {
        float frameW, frameH, designW, designH;
    };
    // At 701 x 500 the width decides: 701 / 480 makes the picture 467 rows tall, and the 33 left
    // over split into 16 below and 17 above. At 1000 x 999 the square picture is 999 wide, and the
    // single spare column falls on the right.
    const Case cases[] = {{700, 700, 480, 320}, {701, 500, 480, 320}, {1136, 641, 960, 640}, {333, 777, 100, 100},
                          {1000, 999, 1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frameW << "x" << c.frameH << " " << c.designW << "x" << c.designH);
        view.setFrameSize(c.frameW, c.frameH);
        view.setDesignResolutionSize(c.designW, c.designH, kResolutionShowAll);
        // Puts the viewport into GL, so that the bars are measured from the whole pixels GL holds
        // rather than from the view's own floats.
        view.setViewPortInPoints(0, 0, c.designW, c.designH);
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        // GL counts rows from the bottom, so the viewport's y is the lower bar and what remains of
        // the frame is the upper one.
        const int below = vp[1], above = static_cast<int>(c.frameH) - vp[1] - vp[3];
        const int left = vp[0], right = static_cast<int>(c.frameW) - vp[0] - vp[2];
        EXPECT_TRUE(above == below || above == below + 1) << below << " below, " << above << " above";
        EXPECT_TRUE(right == left || right == left + 1) << left << " left, " << right << " right";
        // Rounding to whole pixels may cost up to one: a width of 700 asks for 466.67 rows and
        // gets 467.
        EXPECT_NEAR(vp[2] * c.designH / c.designW, vp[3], 1.0);
    }
    // The one the bars were first seen uneven in: 116 rows below, 117 above.
    view.setFrameSize(700, 700);
    // 700 * 320 / 480 rounds to 467 rows, leaving 233 for the bars.
    view.setDesignResolutionSize(480, 320, kResolutionShowAll);
    EXPECT_EQ(view.getViewPortRect().origin.y, 116.0f);
    EXPECT_EQ(view.getViewPortRect().size.height, 467.0f);
}

// A zero on either side must leave the earlier setting whole: had a call been applied even in
// part, the policy would read exact fit or the left margin would no longer be (1136 - 960) / 2 =
// 88.
TEST_F(ViewProtocolTest, ZeroDesignSizeChangesNothing) {
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, kResolutionShowAll);
    view.setDesignResolutionSize(0, 320, kResolutionExactFit);
    view.setDesignResolutionSize(480, 0, kResolutionExactFit);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionShowAll);
    EXPECT_EQ(view.getDesignResolutionSize().width, 960.0f);
    EXPECT_EQ(view.getViewPortRect().origin.x, 88.0f);
}

TEST_F(ViewProtocolTest, ViewportAndScissorAreSetInDesignPoints) {
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, kResolutionExactFit);
    view.setViewPortInPoints(0, 0, 960, 640);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 1136);
    EXPECT_EQ(vp[3], 640);

    // Letterboxed: the viewport's left margin is added, values are truncated.
    view.setDesignResolutionSize(960, 640, kResolutionShowAll);
    // The scale is 1 here, so only the margin and the cut show: 88 + 10.7 = 98.7 becomes 98, and
    // 100.9 becomes 100.
    view.setScissorInPoints(10.7f, 20.2f, 100.9f, 50.5f);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 98);
    EXPECT_EQ(box[1], 20);
    EXPECT_EQ(box[2], 100);
    EXPECT_EQ(box[3], 50);
    // The way back takes the margin off the whole pixels, 98 - 88 = 10, so the fraction passed in
    // is lost.
    const WKRect r = view.getScissorRect();
    EXPECT_FLOAT_EQ(r.origin.x, 10.0f);
    EXPECT_FLOAT_EQ(r.origin.y, 20.0f);
    EXPECT_FLOAT_EQ(r.size.width, 100.0f);
    EXPECT_FLOAT_EQ(r.size.height, 50.0f);

    // Switched in GL directly, not through the view: isScissorEnabled has to report GL's state.
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view.isScissorEnabled());
}

// An empty or null name leaves the earlier one standing; a name of 80 characters keeps its first
// 49.
TEST_F(ViewProtocolTest, ViewNameIsCutAndEmptyNamesAreIgnored) {
    view.setViewName("Tumblewick");
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "Tumblewick");
    const std::string longName(80, 'x');
    view.setViewName(longName.c_str());
    EXPECT_EQ(std::string(view.getViewName()), std::string(49, 'x'));
}

// With 100 in slot 0 and 200 in slot 1, ending 100 frees slot 0. The next touch, 300, takes that
// slot rather than a new slot 2, so two touches are live at the end.
TEST_F(ViewProtocolTest, SlotsAreReusedLowestFirst) {
    view.setFrameSize(256, 256);
    begin({100});
    begin({200});
    ASSERT_EQ(delegate.events.size(), 2u);
    EXPECT_EQ(ids(delegate.events[0]), std::vector<int>{0});
    EXPECT_EQ(ids(delegate.events[1]), std::vector<int>{1});

    finish({100});
    EXPECT_EQ(ids(delegate.events[2]), std::vector<int>{0});
    begin({300});
    EXPECT_EQ(ids(delegate.events[3]), std::vector<int>{0});
    EXPECT_EQ(view.getLiveTouchCount(), 2);
}

TEST_F(ViewProtocolTest, SixthConcurrentTouchIsIgnoredThroughItsEnd) {
    view.setFrameSize(256, 256);
    // Six ids in one call make one event, holding the five that found a slot.
    begin({1, 2, 3, 4, 5, 6});
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(ids(delegate.events[0]), (std::vector<int>{0, 1, 2, 3, 4}));

    // Its moves are skipped; an event of nothing but it dispatches nothing.
    move({6});
    EXPECT_EQ(delegate.events.size(), 1u);
    // A slot frees up, but the ignored touch stays ignored.
    finish({1});
    move({6});
    // The begin and the end of touch 1; the move of 6 added nothing, although slot 0 was free by
    // then.
    EXPECT_EQ(delegate.events.size(), 2u);
    // Its end is skipped too: the ended set is empty.
    finish({6});
    ASSERT_EQ(delegate.events.size(), 3u);
    EXPECT_EQ(delegate.events[2].kind, 'e');
    EXPECT_TRUE(delegate.events[2].touches.empty());
    // Touches 2 to 5: the end of 6 gave back no slot, as it never held one.
    EXPECT_EQ(view.getLiveTouchCount(), 4);
}

// Begin and end differ when no touch is left to report: a begin then sends nothing, while an end
// still sends an empty set.
TEST_F(ViewProtocolTest, RepeatedAndUnknownIdsAreSkipped) {
    view.setFrameSize(256, 256);
    begin({7});
    begin({7});  // already live: no second touch, nothing dispatched
    EXPECT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(view.getLiveTouchCount(), 1);

    finish({99});  // never began: an empty set still goes out
    ASSERT_EQ(delegate.events.size(), 2u);
    EXPECT_TRUE(delegate.events[1].touches.empty());

    // A cancel frees the slot just as an end does, and still names the touch it took away.
    send('c', {7}, 0, 0);
    ASSERT_EQ(delegate.events.size(), 3u);
    EXPECT_EQ(delegate.events[2].kind, 'c');
    EXPECT_EQ(ids(delegate.events[2]), std::vector<int>{0});
    EXPECT_EQ(view.getLiveTouchCount(), 0);
}

TEST_F(ViewProtocolTest, TouchKeepsStartAndPreviousPoints) {
    view.setFrameSize(256, 256);
    // Retains the touch it is given, so the object can be read between events and after the view
    // has let go of it.
    struct Keeper : EGLTouchDelegate {
        WKTouch* touch = nullptr;
        void touchesBegan(WKSet* s, WKEvent*) override {
            touch = static_cast<WKTouch*>(s->anyObject());
            touch->retain();
        }
        void touchesMoved(WKSet*, WKEvent*) override {}
        void touchesEnded(WKSet*, WKEvent*) override {}
        void touchesCancelled(WKSet*, WKEvent*) override {}
    } keeper;
    view.setTouchDelegate(&keeper);
    // No design size is set, so points equal frame pixels. After both moves the start is still 10,
    // the previous x is 20 and the current y is 31. These are read before the end, which brings a
    // point of its own.
    begin({5}, 10, 11);
    move({5}, 20, 21);
    move({5}, 30, 31);
    ASSERT_NE(keeper.touch, nullptr);
    EXPECT_FLOAT_EQ(keeper.touch->getStartLocationInView().x, 10);
    EXPECT_FLOAT_EQ(keeper.touch->getPreviousLocationInView().x, 20);
    EXPECT_FLOAT_EQ(keeper.touch->getLocationInView().y, 31);
    finish({5});
    // The view let go of the ended touch; the keeper's reference is the last.
    EXPECT_EQ(keeper.touch->retainCount(), 1u);
    // Balances the retain in touchesBegan and frees the touch, so it can't be used after this.
    keeper.touch->release();
}
