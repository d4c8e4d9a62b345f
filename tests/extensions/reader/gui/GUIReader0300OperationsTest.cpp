/*
 * Runs the per-widget operations of WidgetPropertiesReader0300 one at a time, without reading a
 * whole GUI file. A table gives each row a widget factory, a member function of the reader, a JSON
 * options text and a check. One loop makes the widget, passes it with the parsed options to the
 * operation through apply(), and then runs the check on the same widget. A second test passes a
 * null widget to some of the operations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/host/files/HostPaths.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/gui/widgets/CheckBox.h"
#include "extensions/gui/widgets/ImageView.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/LabelAtlas.h"
#include "extensions/gui/widgets/LabelBMFont.h"
#include "extensions/gui/widgets/LoadingBar.h"
#include "extensions/gui/widgets/Slider.h"
#include "extensions/gui/widgets/TextField.h"
#include "extensions/reader/gui/WidgetPropertiesReader0300.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using wick::extension::WidgetPropertiesReader0300;

namespace {

// The version reader as a GUI read leaves it: its file path is the GUI
// file's directory.
class Reader : public WidgetPropertiesReader0300 {
public:
    // The path is put straight in front of a file name, so it has to end in a slash: "ui/" and
    // "box.png" give the "ui/box.png" that the rows expect.
    explicit Reader(const std::string& directory) { m_filePath = directory; }
};

// The operations share this signature, which lets a table row name one as plain data and apply()
// call it on a reader of its own.
typedef void (WidgetPropertiesReader0300::*Operation)(ui::Widget*, const rapidjson::Value&);

class GUIReader0300OperationsTest : public GuiTestEnv {
protected:
    // An ASSERT that fails in the base SetUp() returns only from there, so the wrapper is what
    // stops this one too. The image is 12 by 10, and rows lean on that size: the check box expects
    // a width of 12, and the label atlas cuts it into cells of 6 by 5.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        wick::HostPaths::makeDirectories(m_root + "ui/");
        putPNG("ui/box.png", 12, 10, guitest::solid(12, 10, guitest::kRed));
    }

    // Applies the operation to the widget with the options text.
    static void apply(Operation operation, ui::Widget* widget, const char* options) {
        // The document lives only for this call, so a check sees just what the operation left in
        // the widget. On a parse error the ASSERT returns before the operation runs, and the
        // message shows the options text.
        rapidjson::Document document;
        document.Parse(options);
        ASSERT_FALSE(document.HasParseError()) << options;
        Reader reader("ui/");
        (reader.*operation)(widget, document);
    }
};

// Uses EXPECT because ASSERT returns without a value and would not compile in a function that
// returns a pointer. On a mismatch the caller gets null, so a row's check has to name the class
// its own factory builds.
template <typename T>
T* as(ui::Widget* widget) {
    T* typed = dynamic_cast<T*>(widget);
    EXPECT_NE(typed, nullptr);
    return typed;
}

// One row of the table. The widget comes from a factory and not as a pointer, so it is created
// just before its operation runs and no row sees what another one set. The texts are string
// literals, so the bare pointers stay valid.
struct Case {
    const char* what;
    std::function<ui::Widget*()> make;
    Operation operation;
    const char* options;
    std::function<void(ui::Widget*)> check;
};

TEST_F(GUIReader0300OperationsTest, EachOperationAppliesItsKeys) {
    // Most rows give a few keys and then check both those and some left out, so a default that
    // shifts fails here as well. The last row sends 1e30 as a direction: that is far beyond an
    // int, where a plain cast is undefined in C++, and the check asks only that the result is not
    // negative.
    const std::vector<Case> cases = {
        {"common", [] { return ui::Widget::create(); },
         &WidgetPropertiesReader0300::setPropsForWidgetFromJsonDictionary,
         R"({"sizeType":1,"positionType":1,"sizePercentX":0.5,"sizePercentY":0.25,"positionPercentX":0.1,
             "tag":7,"actiontag":9,"touchAble":true,"x":3,"y":4,"scaleX":2,"visible":false,"ZOrder":5,
             "width":99,"layoutParameter":{"type":2,"relativeName":"me","relativeToName":"it","align":3,
             "marginLeft":1,"marginDown":4}})",
         [](ui::Widget* w) {
             EXPECT_EQ(1, w->getSizeType());
             EXPECT_EQ(1, w->getPositionType());
             EXPECT_FLOAT_EQ(0.25f, w->getSizePercent().y);
             EXPECT_FLOAT_EQ(0.1f, w->getPositionPercent().x);
             EXPECT_EQ(7, w->getTag());
             EXPECT_EQ(9, w->getActionTag());
             EXPECT_TRUE(w->isTouchEnabled());
             // The options hold no "name", and the widget ends up with "default". In the same way
             // the missing "scaleY" leaves 1 while "scaleX" gives 2.
             EXPECT_STREQ("default", w->getName());
             EXPECT_FLOAT_EQ(3.0f, w->getPosition().x);
             EXPECT_FLOAT_EQ(2.0f, w->getScaleX());
             EXPECT_FLOAT_EQ(1.0f, w->getScaleY());
             EXPECT_FALSE(w->isVisible());
             EXPECT_EQ(5, w->getZOrder());
             EXPECT_NE(99.0f, w->getSize().width);  // width is not read here
             // Type 2 in the options has to produce the relative kind of parameter. The cast gives
             // null for a missing parameter as well as for one of another class.
             ui::RelativeLayoutParameter* relative =
                 dynamic_cast<ui::RelativeLayoutParameter*>(w->getLayoutParameter(ui::kLayoutParameterRelative));
             // Returns from this lambda only, which is enough to protect the reads below; the loop
             // then goes on with the next row.
             ASSERT_NE(relative, nullptr);
             EXPECT_STREQ("me", relative->getRelativeName());
             EXPECT_STREQ("it", relative->getRelativeToWidgetName());
             EXPECT_EQ(3, relative->getAlign());
             // The key is "marginDown", the field is bottom.
             EXPECT_FLOAT_EQ(4.0f, relative->getMargin().bottom);
         }},
        {"colour keeps the low 8 bits", [] { return ui::Widget::create(); },
         &WidgetPropertiesReader0300::setColorPropsForWidgetFromJsonDictionary,
         R"({"opacity":300,"colorR":257,"colorG":-1,"anchorPointX":0.25,"flipX":true})",
         [](ui::Widget* w) {
             // 300 is 256 + 44, so 44 remains; 257 leaves 1, and -1 has all its low bits set and
             // gives 255. Clamping would give 255, 255 and 0 instead. Blue is 255 for another
             // reason: "colorB" is missing and the default is white.
             EXPECT_EQ(44, w->getOpacity());
             EXPECT_EQ(1, w->getColor().r);
             EXPECT_EQ(255, w->getColor().g);
             EXPECT_EQ(255, w->getColor().b);
             EXPECT_FLOAT_EQ(0.25f, w->getAnchorPoint().x);
             EXPECT_FLOAT_EQ(0.5f, w->getAnchorPoint().y);
             EXPECT_TRUE(w->isFlipX());
         }},
        {"button", [] { return ui::Button::create(); },
         &WidgetPropertiesReader0300::setPropsForButtonFromJsonDictionary,
         R"({"name":"b","scale9Enable":true,"normalData":{"path":"box.png","resourceType":0},
             "pressedData":{"path":"frame","resourceType":1},"disabledData":{"path":"","resourceType":0},
             "capInsetsX":2,"capInsetsWidth":5,"scale9Width":40,"scale9Height":30,"text":"go",
             "textColorR":10,"fontSize":20,"colorB":7})",
         [](ui::Widget* w) {
             ui::Button* b = as<ui::Button>(w);
             EXPECT_STREQ("b", b->getName());
             // Resource type 0 is a file and gets the reader's directory in front. Type 1 keeps
             // its name as given, so "frame" stays "frame". An empty path stays empty and doesn't
             // turn into "ui/".
             EXPECT_STREQ("ui/box.png", b->getNormalFile());
             EXPECT_EQ(0, b->getNormalTextureType());
             EXPECT_STREQ("frame", b->getPressedFile());
             EXPECT_EQ(1, b->getPressedTextureType());
             EXPECT_STREQ("", b->getDisabledFile());
             EXPECT_TRUE(b->isScale9Enabled());
             EXPECT_FLOAT_EQ(5.0f, b->getCapInsetsNormal().size.width);
             // Comes from "scale9Width", not from the 12 pixels of the image. The text keys go to
             // the title, while "colorB" below colours the widget itself.
             EXPECT_FLOAT_EQ(40.0f, b->getSize().width);
             EXPECT_STREQ("go", b->getTitleText());
             EXPECT_EQ(10, b->getTitleColor().r);
             EXPECT_FLOAT_EQ(20.0f, b->getTitleFontSize());
             EXPECT_EQ(7, b->getColor().b);
         }},
        {"check box", [] { return ui::CheckBox::create(); },
         &WidgetPropertiesReader0300::setPropsForCheckBoxFromJsonDictionary,
         R"({"tag":3,"backGroundBoxData":{"path":"box.png","resourceType":0}})",
         [](ui::Widget* w) {
             EXPECT_EQ(3, w->getTag());
             // The options give no size, so the width is that of box.png. The tag above shows that
             // the operation for a class applies the common keys too.
             EXPECT_FLOAT_EQ(12.0f, w->getSize().width);
         }},
        {"image view", [] { return ui::ImageView::create(); },
         &WidgetPropertiesReader0300::setPropsForImageViewFromJsonDictionary,
         R"({"fileNameData":{"path":"box.png","resourceType":0},"scale9Enable":true,"scale9Width":50,
             "scale9Height":20,"capInsetsHeight":3})",
         [](ui::Widget* w) {
             ui::ImageView* v = as<ui::ImageView>(w);
             EXPECT_STREQ("ui/box.png", v->getTextureFile());
             EXPECT_TRUE(v->isScale9Enabled());
             // With scale9 on, the size is taken from "scale9Width" and not from the image, which
             // is 12 wide.
             EXPECT_FLOAT_EQ(50.0f, v->getSize().width);
             EXPECT_FLOAT_EQ(3.0f, v->getCapInsets().size.height);
         }},
        {"label", [] { return ui::Label::create(); }, &WidgetPropertiesReader0300::setPropsForLabelFromJsonDictionary,
         R"({"touchScaleEnable":true,"text":"hi","fontSize":18,"fontName":"Mono","colorR":5})",
         [](ui::Widget* w) {
             // One operation covers three groups of keys here: the label's own, such as "text" and
             // "fontSize", and the colour keys, of which "colorR" stands for the rest.
             ui::Label* l = as<ui::Label>(w);
             EXPECT_TRUE(l->isTouchScaleEnabled());
             EXPECT_STREQ("hi", l->getText());
             EXPECT_EQ(18, l->getFontSize());
             EXPECT_EQ("Mono", l->getFontName());
             EXPECT_EQ(5, l->getColor().r);
         }},
        {"label atlas", [] { return ui::LabelAtlas::create(); },
         &WidgetPropertiesReader0300::setPropsForLabelAtlasFromJsonDictionary,
         R"({"stringValue":"12","charMapFile":"x","itemWidth":6,"itemHeight":5,"startCharMap":"0",
             "charMapFileData":{"path":"box.png","resourceType":0}})",
         [](ui::Widget* w) {
             // The file comes from "charMapFileData"; the plain "charMapFile" value "x" must not
             // win. Cells of 6 by 5 cut the 12 by 10 image into four, enough for "0" to "3" and so
             // for the string "12". The next row changes only the resource type to 1, and then the
             // string stays empty: an atlas is not set up from a sprite frame.
             ui::LabelAtlas* a = as<ui::LabelAtlas>(w);
             EXPECT_EQ("12", a->getStringValue());
             EXPECT_EQ("ui/box.png", a->getCharMapFile());
             EXPECT_EQ("0", a->getStartCharMap());
         }},
        {"label atlas of a sprite frame", [] { return ui::LabelAtlas::create(); },
         &WidgetPropertiesReader0300::setPropsForLabelAtlasFromJsonDictionary,
         R"({"stringValue":"12","charMapFile":"x","itemWidth":6,"itemHeight":5,"startCharMap":"0",
             "charMapFileData":{"path":"box.png","resourceType":1}})",
         [](ui::Widget* w) { EXPECT_EQ("", as<ui::LabelAtlas>(w)->getStringValue()); }},
        {"bitmap-font label", [] { return ui::LabelBMFont::create(); },
         &WidgetPropertiesReader0300::setPropsForLabelBMFontFromJsonDictionary,
         R"({"fileNameData":{"path":"../../../../etc/font.fnt","resourceType":0},"text":"abc"})",
         [](ui::Widget* w) {
             ui::LabelBMFont* f = as<ui::LabelBMFont>(w);
             EXPECT_STREQ("", f->getFntFile());  // a name leaving the resources loads nothing
             // The refused font doesn't end the read, and the text after it is still applied.
             EXPECT_STREQ("abc", f->getText());
         }},
        {"loading bar", [] { return ui::LoadingBar::create(); },
         &WidgetPropertiesReader0300::setPropsForLoadingBarFromJsonDictionary,
         R"({"textureData":{"path":"bar","resourceType":1},"scale9Enable":true,"capInsetsY":2,"width":70,
             "height":9,"direction":1,"percent":40})",
         [](ui::Widget* w) {
             ui::LoadingBar* b = as<ui::LoadingBar>(w);
             // Type 1 again, so the name carries no "ui/". The name and the type are kept as
             // given.
             EXPECT_STREQ("bar", b->getTextureFile());
             EXPECT_EQ(1, b->getTextureType());
             EXPECT_TRUE(b->isScale9Enabled());
             EXPECT_FLOAT_EQ(2.0f, b->getCapInsets().origin.y);
             // The bar's own operation reads "width", a key the common operation leaves alone in
             // the first row.
             EXPECT_FLOAT_EQ(70.0f, b->getSize().width);
             EXPECT_EQ(1, b->getDirection());
             EXPECT_EQ(40, b->getPercent());
         }},
        {"slider", [] { return ui::Slider::create(); },
         &WidgetPropertiesReader0300::setPropsForSliderFromJsonDictionary,
         R"({"barTextureScale9Enable":true,"barFileName":"x","length":120,
             "barFileNameData":{"path":"box.png","resourceType":0},"percent":30})",
         [](ui::Widget* w) {
             ui::Slider* s = as<ui::Slider>(w);
             EXPECT_TRUE(s->isScale9Enabled());
             // The key is "length", and it sets the width. The bar image is only 12 wide, so 120
             // can't come from the texture.
             EXPECT_FLOAT_EQ(120.0f, s->getSize().width);
             EXPECT_EQ(30, s->getPercent());
         }},
        {"text field", [] { return ui::TextField::create(); },
         &WidgetPropertiesReader0300::setPropsForTextFieldFromJsonDictionary,
         R"({"placeHolder":"name?","text":"ann","maxLengthEnable":true,"maxLength":8,"passwordEnable":true,
             "passwordStyleText":"#"})",
         [](ui::Widget* w) {
             ui::TextField* t = as<ui::TextField>(w);
             EXPECT_STREQ("name?", t->getPlaceHolder());
             // The text is three characters long, below the limit of 8, so it comes back whole
             // even with the limit on.
             EXPECT_STREQ("ann", t->getText());
             EXPECT_TRUE(t->isMaxLengthEnabled());
             EXPECT_TRUE(t->isPasswordEnabled());
             EXPECT_STREQ("#", t->getPasswordStyleText());
         }},
        {"layout", [] { return ui::Layout::create(); },
         &WidgetPropertiesReader0300::setPropsForLayoutFromJsonDictionary,
         R"({"width":80,"height":60,"clipAble":true,"backGroundScale9Enable":true,"colorType":1,
             "backGroundImageData":{"path":"box.png","resourceType":0},"capInsetsX":4,"layoutType":1})",
         [](ui::Widget* w) {
             ui::Layout* l = as<ui::Layout>(w);
             // Here "width" counts. The next row adds "adaptScreen" to the same width of 80 and
             // expects 256, so fitting the window wins over the size in the options.
             EXPECT_FLOAT_EQ(80.0f, l->getSize().width);
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(1, l->getBackGroundColorType());
             EXPECT_STREQ("ui/box.png", l->getBackGroundImageFile());
             // A layout has no image of its own in these keys, so the cap insets go to the
             // background image.
             EXPECT_FLOAT_EQ(4.0f, l->getBackGroundImageCapInsets().origin.x);
             EXPECT_EQ(1, l->getLayoutType());
             EXPECT_FLOAT_EQ(0.0f, l->getAnchorPoint().x);  // a container's default
         }},
        {"layout fitting the window", [] { return ui::Layout::create(); },
         &WidgetPropertiesReader0300::setPropsForLayoutFromJsonDictionary, R"({"adaptScreen":true,"width":80})",
         [](ui::Widget* w) { EXPECT_FLOAT_EQ(256.0f, w->getSize().width); }},
        {"page view", [] { return ui::PageView::create(); },
         &WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary,
         R"({"width":90,"clipAble":true,"tag":4})",
         [](ui::Widget* w) {
             // A page view takes the size keys as a layout does. The row on the plain container
             // further down sends a width of 90 to the same operation and expects it to be
             // ignored.
             EXPECT_FLOAT_EQ(90.0f, w->getSize().width);
             EXPECT_EQ(4, w->getTag());
         }},
        {"scroll view", [] { return ui::ScrollView::create(); },
         &WidgetPropertiesReader0300::setPropsForScrollViewFromJsonDictionary,
         R"({"width":50,"height":50,"innerWidth":200,"innerHeight":300,"direction":2,"bounceEnable":true})",
         [](ui::Widget* w) {
             ui::ScrollView* s = as<ui::ScrollView>(w);
             EXPECT_FLOAT_EQ(50.0f, s->getSize().width);
             // The inner container has a size apart from the view's: 300 high inside a view of 50,
             // which leaves something to scroll.
             EXPECT_FLOAT_EQ(300.0f, s->getInnerContainerSize().height);
             EXPECT_EQ(2, s->getDirection());
             EXPECT_TRUE(s->isBounceEnabled());
         }},
        {"list view", [] { return ui::ListView::create(); },
         &WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary,
         R"({"width":50,"height":50,"innerWidth":50,"innerHeight":120,"direction":1.9,"gravity":2,
             "itemMargin":6})",
         [](ui::Widget* w) {
             ui::ListView* l = as<ui::ListView>(w);
             EXPECT_FLOAT_EQ(120.0f, l->getInnerContainerSize().height);
             // The options say 1.9: a fraction is cut off, not rounded, so the direction is 1 and
             // not 2.
             EXPECT_EQ(1, l->getDirection());
             EXPECT_EQ(2, l->getGravity());
             EXPECT_FLOAT_EQ(6.0f, l->getItemMargin());
         }},
        {"another class gets the common keys only", [] { return ui::Label::create(); },
         &WidgetPropertiesReader0300::setPropsForButtonFromJsonDictionary,
         R"({"tag":8,"text":"not a title","scale9Enable":true,"colorR":9})",
         [](ui::Widget* w) {
             // The button operation gets a label. The tag is set because the common keys fit any
             // widget, but the button's own keys are skipped, and so is the colour: red stays 255
             // though the options say 9. An operation that cast without checking the class would
             // treat the label as a button.
             EXPECT_EQ(8, w->getTag());
             EXPECT_STRNE("not a title", as<ui::Label>(w)->getText());
             EXPECT_EQ(255, w->getColor().r);
         }},
        {"a plain container is no page view", [] { return ui::Layout::create(); },
         &WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary, R"({"width":90,"tag":2})",
         [](ui::Widget* w) {
             // A page view is a layout, but a layout need not be a page view. The operation asks
             // for the exact kind it serves, so "tag" is applied and "width" is not.
             EXPECT_EQ(2, w->getTag());
             EXPECT_NE(90.0f, w->getSize().width);
         }},
        {"values of the wrong type read as missing", [] { return ui::LoadingBar::create(); },
         &WidgetPropertiesReader0300::setPropsForLoadingBarFromJsonDictionary,
         R"({"tag":"5","name":7,"x":"3","visible":"no","scaleX":"2","ignoreSize":1,"layoutParameter":[1],
             "textureData":"box.png","scale9Enable":"yes","direction":true,
             "colorR":"1","opacity":"0","anchorPointX":null,"flipX":1})",
         [](ui::Widget* w) {
             ui::LoadingBar* b = as<ui::LoadingBar>(w);
             // Nothing is converted: the string "5" is no number, so the tag stays 0, and the
             // string "0" leaves the opacity at 255 and not at 0. The number 1 is no boolean
             // either, so "flipX" stays off, and true is no number, so the direction stays 0. A
             // null anchor gives the default 0.5.
             EXPECT_EQ(0, b->getTag());
             EXPECT_STREQ("default", b->getName());
             EXPECT_FLOAT_EQ(0.0f, b->getPosition().x);
             EXPECT_TRUE(b->isVisible());
             EXPECT_FLOAT_EQ(1.0f, b->getScaleX());
             // The options give an array where an object belongs, so no parameter may be made from
             // it.
             EXPECT_EQ(nullptr, b->getLayoutParameter(ui::kLayoutParameterLinear));
             // "textureData" is a bare string here. Only an object with a path names a texture, so
             // the file stays empty.
             EXPECT_STREQ("", b->getTextureFile());
             EXPECT_FALSE(b->isScale9Enabled());
             EXPECT_EQ(0, b->getDirection());
             EXPECT_EQ(255, b->getColor().r);
             EXPECT_EQ(255, b->getOpacity());
             EXPECT_FLOAT_EQ(0.5f, b->getAnchorPoint().x);
             EXPECT_FALSE(b->isFlipX());
         }},
        {"huge numbers saturate", [] { return ui::ListView::create(); },
         &WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary, R"({"direction":1e30})",
         [](ui::Widget* w) { EXPECT_GE(as<ui::ListView>(w)->getDirection(), 0); }},
    };
    for (const Case& c : cases) {
        // The rows share one test body, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.what);
        ui::Widget* widget = c.make();
        ASSERT_NE(widget, nullptr);
        // A failed ASSERT inside apply() returns from apply() alone. The wrapper ends the test
        // then, so a check never runs on a widget that its operation has not touched.
        ASSERT_NO_FATAL_FAILURE(apply(c.operation, widget, c.options));
        c.check(widget);
    }
}

// There is nothing to compare afterwards: the test passes if each call returns without a crash. It
// takes the common operation, the colour one and three made for a class, since a null can be met
// before or after the cast to that class.
TEST_F(GUIReader0300OperationsTest, NullWidgetIsIgnored) {
    const Operation operations[] = {
        &WidgetPropertiesReader0300::setPropsForWidgetFromJsonDictionary,
        &WidgetPropertiesReader0300::setColorPropsForWidgetFromJsonDictionary,
        &WidgetPropertiesReader0300::setPropsForButtonFromJsonDictionary,
        &WidgetPropertiesReader0300::setPropsForPageViewFromJsonDictionary,
        &WidgetPropertiesReader0300::setPropsForListViewFromJsonDictionary,
    };
    for (Operation operation : operations) {
        // The options hold a real key, so an operation that went on with the null widget would
        // have a tag to set on it.
        apply(operation, nullptr, R"({"tag":1})");
    }
}

}  // namespace
