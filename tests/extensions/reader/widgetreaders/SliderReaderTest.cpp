/*
 * Runs SliderReader over option models in JSON and binary form and checks the slider both by its
 * state and by drawn pixels. The fixture supplies two small images that the resource records name.
 * The table test covers size, percent and bar loading, the drawing test renders a whole slider,
 * and the last test gives the reader a widget that is not a slider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/reader/widgetreaders/SliderReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::flag;
using readertest::resource;
using wick::extension::SliderReader;

namespace {

class SliderReaderTest : public GuiTestEnv {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp() returns only from that function. The wrapper
        // stops this one too, so no images are written into an environment that was not set up.
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        // The two images differ in size and colour, so a width of 40 or 8 and a red or green pixel
        // tell which one was used.
        putPNG("bar.png", 40, 6, guitest::solid(40, 6, guitest::kRed));
        putPNG("ball.png", 8, 8, guitest::solid(8, 8, guitest::kGreen));
    }
};

TEST_F(SliderReaderTest, OptionsInBothForms) {
    const FixtureValue bar = resource("bar.png", 0);
    // In scale9 mode the bar is stretched to the widget, whose height comes
    // from the common keys.
    const FixtureValue scale9 = FixtureValue::object().set("height", num(12)).set("scale9Enable", flag(true));
    struct Case {
        const char* what;
        FixtureValue model;
        bool binary;
        bool scale9;
        WKSize size;
        int percent;
        bool barLoaded;
    };
    // A missing length in scale9 mode gives a width of 290 in JSON but 0 in binary, while the
    // height of 12 comes from the common keys in both. Without scale9 the size is that of the
    // image, 40 by 6, even if a length is given. The shared scale9 model is copied before set()
    // adds to it, so the cases do not affect one another. Bars that are refused or whose record is
    // incomplete leave the size at 0 by 0.
    const std::vector<Case> cases = {
        {"scale9 without a length", FixtureValue(scale9).set("barFileNameData", bar), false, true, WKSize(290, 12), 0,
         true},
        {"scale9 without a length", FixtureValue(scale9).set("barFileNameData", bar), true, true, WKSize(0, 12), 0,
         true},
        {"scale9 with a length", FixtureValue(scale9).set("barFileNameData", bar).set("length", num(100)), false, true,
         WKSize(100, 12), 0, true},
        {"scale9 with a length", FixtureValue(scale9).set("length", num(100)).set("barFileNameData", bar), true, true,
         WKSize(100, 12), 0, true},
        {"length unused without scale9", FixtureValue::object().set("barFileNameData", bar).set("length", num(100)),
         false, false, WKSize(40, 6), 0, true},
        {"length unused without scale9", FixtureValue::object().set("barFileNameData", bar).set("length", num(100)),
         true, false, WKSize(40, 6), 0, true},
        {"percent", FixtureValue::object().set("barFileNameData", bar).set("percent", num(40)), false, false,
         WKSize(40, 6), 40, true},
        {"percent at the end", FixtureValue::object().set("percent", num(40)).set("barFileNameData", bar), true, false,
         WKSize(40, 6), 40, true},
        {"bar leaving the resources", FixtureValue::object().set("barFileNameData", resource("../../../../bar.png", 0)),
         false, false, WKSize(0, 0), 0, false},
        {"absolute bar", FixtureValue::object().set("barFileNameData", resource(m_root + "bar.png", 0)), true, false,
         WKSize(0, 0), 0, false},
        {"bar record that is no object", FixtureValue::object().set("barFileNameData", num(2)), false, false,
         WKSize(0, 0), 0, false},
        {"bar record of two children",
         FixtureValue::object().set("barFileNameData",
                                    FixtureValue::object().set("path", str("bar.png")).set("plistFile", str(""))),
         true, false, WKSize(0, 0), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + readertest::formName(c.binary));
        ui::Slider* slider = ui::Slider::create();
        readertest::readInto(SliderReader::getInstance(), slider, c.model, c.binary);
        EXPECT_EQ(c.scale9, slider->isScale9Enabled());
        EXPECT_FLOAT_EQ(c.size.width, slider->getSize().width);
        EXPECT_FLOAT_EQ(c.size.height, slider->getSize().height);
        EXPECT_EQ(c.percent, slider->getPercent());
        if (!c.scale9) {
            // A stretched bar has the widget's size whether or not an image came.
            EXPECT_EQ(c.barLoaded, slider->getBarRenderer()->getContentSize().width > 0);
        }
    }
}

// Bar and balls from either form: the bar draws where the file puts the
// slider, the ball at its left end (percent 0).
TEST_F(SliderReaderTest, BarAndBallDrawFromBothForms) {
    const FixtureValue model = FixtureValue::object()
                                   .set("barFileNameData", resource("bar.png", 0))
                                   .set("ballNormalData", resource("ball.png", 0))
                                   .set("ballPressedData", resource("ball.png", 0))
                                   .set("ballDisabledData", resource("ball.png", 0))
                                   .set("progressBarData", resource("ball.png", 0))
                                   .set("x", num(128)).set("y", num(128));
    for (int binary = 0; binary < 2; ++binary) {
        SCOPED_TRACE(readertest::formName(binary));
        // Takes away the slider of the JSON pass, so the pixels of the binary pass can come only
        // from its own slider.
        group->clear();
        ui::Slider* slider = ui::Slider::create();
        readertest::readInto(SliderReader::getInstance(), slider, model, binary);
        // The pressed and disabled balls are checked by the width of their image, 8, since the
        // pixels below show the slider in its normal state.
        EXPECT_FLOAT_EQ(8, slider->getSlidBallPressedRenderer()->getContentSize().width);
        EXPECT_FLOAT_EQ(8, slider->getSlidBallDisabledRenderer()->getContentSize().width);
        group->addWidget(slider);
        frame();
        // The bar is 40 wide and centred on x = 128, so it runs from 108 to 148. The ball, 8 wide,
        // sits on the left end and covers 104 to 112. That makes 140 bare bar and 108 the middle
        // of the ball, while y = 140 lies well outside the bar's height of 6.
        EXPECT_EQ(guitest::kRed, pixel(140, 128));
        EXPECT_EQ(guitest::kGreen, pixel(108, 128));
        EXPECT_EQ(guitest::kBlack, pixel(128, 140));
    }
}

TEST_F(SliderReaderTest, AWidgetOfAnotherClassGetsTheCommonKeysOnly) {
    const FixtureValue model = FixtureValue::object().set("tag", num(2)).set("barFileNameData", resource("bar.png", 0));
    for (int binary = 0; binary < 2; ++binary) {
        ui::ImageView* imageView = ui::ImageView::create();
        readertest::readInto(SliderReader::getInstance(), imageView, model, binary);
        // The tag shows that the common keys were applied, so the empty texture name below is not
        // just the result of a read that did nothing.
        EXPECT_EQ(2, imageView->getTag());
        EXPECT_EQ(std::string(), imageView->getTextureFile());
    }
}

}  // namespace
