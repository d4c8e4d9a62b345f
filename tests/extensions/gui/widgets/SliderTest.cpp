/*
 * Exercises both ways into a Slider's percentage: setPercent, which clamps and stays silent, and
 * touches, whose x is turned into a percentage and reported to a listener. Either way the value
 * places the ball and cuts the progress image, which the tests read from the renderers or from
 * drawn pixels. The fixture owns the listener, a Percents that records what it hears, and placed()
 * returns a slider that is loaded, listened to and already laid out by a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"
#include "extensions/gui/widgets/Slider.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;
using extension::WKScale9Sprite;

namespace {

// Records the percentages in the order they are reported, so a test can compare both the values
// and how often the listener was called.
class Percents : public WKObject {
public:
    void onPercent(WKObject* sender, int type) {
        EXPECT_EQ(type, kSliderPercentChanged);
        // The percentage is read from the sender during the call, so the recorded values are right
        // only if the slider updates itself before it reports.
        seen.push_back(static_cast<Slider*>(sender)->getPercent());
    }
    std::vector<int> seen;
};

// Colours are packed red, green, blue, alpha from the top byte, the form in which pixel() results
// are compared.
const uint32_t kYellow = 0xFFFF00FFu;
const uint32_t kGrey = 0x808080FFu;

// A grey 200 x 10 bar, a green progress image of the same size, a yellow
// 10 x 10 ball (pressed: magenta).
class SliderTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("bar.png", 200, 10, guitest::solid(200, 10, kGrey));
        pngTexture("progress.png", 200, 10, guitest::solid(200, 10, guitest::kGreen));
        pngTexture("ball.png", 10, 10, guitest::solid(10, 10, kYellow));
        pngTexture("ball-pressed.png", 10, 10, guitest::solid(10, 10, 0xFF00FFFFu));
        percents = new Percents();
    }
    void TearDown() override {
        // The base tears down its scene first and the fixture's reference to the listener goes
        // last, so the listener outlives the widgets that report to it.
        GuiTestEnv::TearDown();
        percents->release();
    }

    // Centred at (128, 128): the bar spans x 28 .. 228.
    Slider* placed() {
        Slider* slider = Slider::create();
        slider->loadBarTexture("bar.png");
        slider->loadProgressBarTexture("progress.png");
        slider->loadBallTextures("ball.png", "ball-pressed.png", "");
        slider->setPercentEventListener(percents, widgetevent_selector(Percents::onPercent));
        slider->setPosition(WKPoint(128, 128));
        group->addWidget(slider);
        // Lays the slider out and draws it once, so that touches sent afterwards meet it at its
        // final place.
        frame();
        return slider;
    }

    Percents* percents = nullptr;
};

}  // namespace

TEST_F(SliderTest, PercentagesAreClampedAndPlaceTheBallAndTheProgress) {
    Slider* slider = Slider::create();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getDescription(), "Slider");
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_TRUE(slider->isTouchEnabled());
    slider->loadBarTexture("bar.png");
    slider->loadProgressBarTexture("progress.png");
    EXPECT_FLOAT_EQ(slider->getBarLength(), 200);
    struct Case {
        int set;
        int kept;
        float ballX;
        float progressWidth;
    };
    // The ball stands at -100 + 200 * percent / 100 from the centre and the progress is 200 *
    // percent / 100 wide: 25 gives -50 and 50. Values out of range are clamped here, 150 to 100
    // and -20 to 0, where a LoadingBar drops them.
    const Case cases[] = {{25, 25, -50, 50}, {150, 100, 100, 200}, {-20, 0, -100, 0}, {50, 50, 0, 100}};
    for (const Case& c : cases) {
        slider->setPercent(c.set);
        EXPECT_EQ(slider->getPercent(), c.kept) << c.set;
        EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPosition().x, c.ballX) << c.set;
        EXPECT_FLOAT_EQ(static_cast<WKSprite*>(slider->getProgressBarRenderer())->getTextureRect().size.width,
                        c.progressWidth)
            << c.set;
    }
    // The progress image stays at the bar's left end whatever the percentage; its width alone
    // changes.
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getPosition().x, -100);
}

// Touch x (node space, the slider's centre at 0) to percentage: truncated,
// and clamped where the finger leaves the bar. Every hit begin and every
// move reports once, changed or not.
TEST_F(SliderTest, TouchesSetThePercentageFromTheirX) {
    Slider* slider = placed();
    struct Step {
        char phase;
        float x;
        int percent;
    };
    // The percentage is (x + 100) / 200: 10.9 gives 55.45 and is cut to 55. The repeated move
    // shows that an unchanged value is reported again, and -150 and 250 lie past the two ends.
    const Step steps[] = {
        {'b', 0, 50}, {'m', 10.9f, 55}, {'m', 10.9f, 55}, {'m', -150, 0}, {'m', 250, 100}, {'e', 250, 100},
    };
    for (const Step& step : steps) {
        touch(step.phase, 128 + step.x, 128);
        EXPECT_EQ(slider->getPercent(), step.percent) << step.phase << " " << step.x;
    }
    // Five reports for six steps, as the end of the touch sends none.
    EXPECT_EQ(percents->seen, (std::vector<int>{50, 55, 55, 0, 100}));
    slider->setPercent(10);
    EXPECT_EQ(percents->seen.size(), 5u) << "setPercent sends nothing";
}

// The ball stands where the finger is, drawn pressed while held.
TEST_F(SliderTest, TheBallStandsAtTheTouchedX) {
    Slider* slider = placed();
    touch('b', 179, 128);  // 75.5 %: the ball at 75 %, x 178
    frame();
    EXPECT_EQ(slider->getPercent(), 75);
    EXPECT_EQ(pixel(178, 128), 0xFF00FFFFu) << "the pressed ball";
    EXPECT_EQ(pixel(120, 128), guitest::kGreen) << "progress up to the ball";
    EXPECT_EQ(pixel(200, 128), kGrey) << "the bar after it";
    touch('e', 179, 128);
    frame();
    EXPECT_EQ(pixel(178, 128), kYellow);
    // The ball is 10 wide around 178, so it covers 173 to 183; 170 and 185 lie just outside it, on
    // the progress and on the bare bar.
    EXPECT_EQ(pixel(170, 128), guitest::kGreen);
    EXPECT_EQ(pixel(185, 128), kGrey);
}

// A bar without length has no position along it: a touch keeps the
// percentage (and still reports).
TEST_F(SliderTest, ATouchOnABarWithoutLengthKeepsThePercentage) {
    Slider* slider = Slider::create();
    slider->ignoreContentAdaptWithSize(false);
    slider->setSize(WKSize(0, 20));
    // Kept even though the bar has no length; a LoadingBar would drop a percentage at this point.
    slider->setPercent(30);
    slider->setPercentEventListener(percents, widgetevent_selector(Percents::onPercent));
    slider->setPosition(WKPoint(128, 128));
    group->addWidget(slider);
    frame();
    EXPECT_FLOAT_EQ(slider->getBarLength(), 0);
    // With a length of 0 there is nothing to divide by, so the current percentage comes back
    // whatever position is asked for.
    EXPECT_FLOAT_EQ(slider->percentFromBallPosition(40), 30);
    // The slider is 0 wide, so the touch has to begin exactly on its centre line to hit it.
    touch('b', 128, 128);
    touch('m', 200, 128);
    touch('e', 200, 128);
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_EQ(percents->seen, (std::vector<int>{30, 30}));
    // Dividing by the zero length could give a NaN, which would then spread into the ball's
    // position.
    EXPECT_FALSE(std::isnan(slider->getSlidBallRenderer()->getPosition().x));
}

TEST_F(SliderTest, NineSliceRefusesIgnoreSizeAndNewBarsLoseTheirInsets) {
    Slider* slider = Slider::create();
    slider->loadBarTexture("bar.png");
    slider->setScale9Enabled(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    slider->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(slider->isIgnoreContentAdaptWithSize());
    // On the 200 x 10 image these insets leave borders of 10 at the left and right and 2 at the
    // top and bottom.
    slider->setCapInsetsBarRenderer(WKRect(10, 2, 180, 6));
    WKScale9Sprite* bar = dynamic_cast<WKScale9Sprite*>(slider->getBarRenderer());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getCapInsets().equals(WKRect(10, 2, 180, 6)));
    // The new image is as large as the old one, so the insets would still fit; they are lost
    // because a texture was loaded, not because of its size. The same renderer object is kept,
    // which is why bar can be asked again.
    slider->loadBarTexture("progress.png");
    EXPECT_FALSE(bar->getCapInsets().equals(WKRect(10, 2, 180, 6)));

    slider->setScale9Enabled(false);
    EXPECT_TRUE(slider->isIgnoreContentAdaptWithSize());
    // Leaving nine-slice mode puts a plain sprite in place of the renderer, so a pointer fetched
    // earlier, such as bar, no longer stands for the slider's bar.
    EXPECT_NE(dynamic_cast<WKSprite*>(slider->getBarRenderer()), nullptr);
}

TEST_F(SliderTest, ACloneHasTexturesAndPercentageButNoInsetsOrListener) {
    Slider* slider = Slider::create();
    slider->setScale9Enabled(true);
    slider->loadBarTexture("bar.png");
    slider->loadProgressBarTexture("progress.png");
    slider->loadBallTextures("ball.png", "ball-pressed.png", "ball.png");
    slider->setCapInsetsBarRenderer(WKRect(10, 2, 180, 6));
    // In nine-slice mode the slider doesn't size itself to its images, so the length is set by
    // hand.
    slider->setSize(WKSize(200, 10));
    slider->setPercent(40);
    slider->setPercentEventListener(percents, widgetevent_selector(Percents::onPercent));
    Slider* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getPercent(), 40);
    EXPECT_TRUE(copy->getCapInsetsBarRenderer().equals(WKRectZero));
    copy->setPosition(WKPoint(128, 128));
    group->addWidget(copy);
    frame();
    // 40 % of 200 is 80 from the left end at 28, hence 108.
    EXPECT_EQ(pixel(108, 128), kYellow) << "the ball at 40 %";
    // The copy alone is in the group, so a report could come only from a listener it had taken
    // over from its source.
    touch('b', 128, 128);
    touch('e', 128, 128);
    EXPECT_TRUE(percents->seen.empty());
}
