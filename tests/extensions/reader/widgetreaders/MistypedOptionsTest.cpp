/*
 * Checks that a JSON option of the wrong type leaves a widget just as if the option were absent.
 * For each reader and key, one widget is read without the key and its state is turned into text by
 * fingerprint(). Further widgets are then read with the key set to each value from wrongValues(),
 * and their text must be the same. The models come from withKey(), which starts from the reader's
 * base options. The same models are also read in binary, where the resulting state is not
 * compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKLayerGradient.h"
#include "engine/sprites/WKSprite.h"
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
#include "extensions/gui/widgets/UIWKTextField.h"
#include "extensions/reader/timeline/TimelineActionData.h"
#include "extensions/reader/widgetreaders/ButtonReader.h"
#include "extensions/reader/widgetreaders/CheckBoxReader.h"
#include "extensions/reader/widgetreaders/ImageViewReader.h"
#include "extensions/reader/widgetreaders/LabelAtlasReader.h"
#include "extensions/reader/widgetreaders/LabelBMFontReader.h"
#include "extensions/reader/widgetreaders/LabelReader.h"
#include "extensions/reader/widgetreaders/LayoutReader.h"
#include "extensions/reader/widgetreaders/ListViewReader.h"
#include "extensions/reader/widgetreaders/LoadingBarReader.h"
#include "extensions/reader/widgetreaders/PageViewReader.h"
#include "extensions/reader/widgetreaders/ScrollViewReader.h"
#include "extensions/reader/widgetreaders/SliderReader.h"
#include "extensions/reader/widgetreaders/TextFieldReader.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"
#include "tests/extensions/reader/widgetreaders/ReaderTestSupport.h"
#include "tests/support/DirectorTestEnv.h"

using namespace wick;
using editorfixtures::num;
using editorfixtures::str;
using readertest::FixtureValue;
using readertest::flag;
using readertest::resource;

namespace {

using MistypedOptionsTest = DirectorTestEnv;

// Everything a reader can change on a widget, as text.
std::string fingerprint(ui::Widget* w) {
    // The helpers below append to this one stream, so the order of the calls fixes the text.
    // Values carry no labels, which is enough because two texts are compared only for widgets made
    // by the same factory function. A 40 by 6 size becomes "40x6 ". Floats print with the stream's
    // default six significant digits.
    std::ostringstream o;
    auto size = [&](const WKSize& s) { o << s.width << "x" << s.height << " "; };
    auto point = [&](const WKPoint& p) { o << p.x << "," << p.y << " "; };
    auto rect = [&](const WKRect& r) { o << r.origin.x << "," << r.origin.y << "," << r.size.width << "," << r.size.height << " "; };
    // The casts to int make the channels print as numbers and not as characters; pure red gives
    // "255/0/0 ".
    auto color = [&](const wkColor3B& c) { o << int(c.r) << "/" << int(c.g) << "/" << int(c.b) << " "; };
    size(w->getSize());
    size(w->getCustomSize());
    point(w->getPosition());
    point(w->getAnchorPoint());
    point(w->getSizePercent());
    point(w->getPositionPercent());
    color(w->getColor());
    // Layout parameters enter the text only as present or absent, one digit for each of the two
    // kinds asked for. A reader that creates one from a mistyped record is therefore noticed.
    o << int(w->getOpacity()) << " " << w->getTag() << " " << w->getActionTag() << " " << w->getName() << " "
      << w->isVisible() << " " << w->getScaleX() << " " << w->getScaleY() << " " << w->getRotation() << " "
      << w->getZOrder() << " " << w->isTouchEnabled() << " " << w->isFlipX() << w->isFlipY() << " "
      << w->getSizeType() << w->getPositionType() << " " << (w->getLayoutParameter(1) != nullptr)
      << (w->getLayoutParameter(2) != nullptr) << " ";
    // dynamic_cast gives null for a null pointer, so a widget without a user object just skips
    // this part.
    if (auto* t = dynamic_cast<wickstudio::timeline::TimelineActionData*>(w->getUserObject())) {
        o << "timeline " << t->getActionTag() << " ";
    }
    // The class checks from here on are separate ifs and not an else chain. A widget that passes
    // several of the casts, for example as both a Layout and a ScrollView, adds the text of each
    // part.
    if (auto* b = dynamic_cast<ui::Button*>(w)) {
        o << b->getNormalFile() << "|" << b->getPressedFile() << "|" << b->getDisabledFile() << " "
          << b->isScale9Enabled() << " " << b->getTitleText() << " " << b->getTitleFontSize() << " "
          << b->getTitleFontName() << " ";
        rect(b->getCapInsetsNormal());
        color(b->getTitleColor());
    }
    // The images of a check box are told apart by the content size of their renderers, as no file
    // names are taken here. An image that was loaded by mistake shows as a changed size.
    if (auto* c = dynamic_cast<ui::CheckBox*>(w)) {
        size(c->getBackGroundRenderer()->getContentSize());
        size(c->getBackGroundSelectedRenderer()->getContentSize());
        size(c->getFrontCrossRenderer()->getContentSize());
        size(c->getBackGroundDisabledRenderer()->getContentSize());
        size(c->getFrontCrossDisabledRenderer()->getContentSize());
    }
    if (auto* i = dynamic_cast<ui::ImageView*>(w)) {
        o << i->getTextureFile() << " " << i->isScale9Enabled() << " ";
        rect(i->getCapInsets());
    }
    if (auto* l = dynamic_cast<ui::LoadingBar*>(w)) {
        o << l->getTextureFile() << " " << l->isScale9Enabled() << " " << l->getDirection() << " " << l->getPercent()
          << " ";
        rect(l->getCapInsets());
    }
    if (auto* l = dynamic_cast<ui::Label*>(w)) {
        // This cast is unchecked and relies on the label's virtual renderer being a WKLabelTTF.
        // The alignments are taken from that renderer.
        auto* r = static_cast<WKLabelTTF*>(l->getVirtualRenderer());
        o << l->getText() << " " << l->getFontSize() << " " << l->getFontName() << " " << l->isTouchScaleEnabled()
          << " " << r->getHorizontalAlignment() << r->getVerticalAlignment() << " ";
    }
    if (auto* a = dynamic_cast<ui::LabelAtlas*>(w)) {
        o << a->getStringValue() << " " << a->getCharMapFile() << " " << a->getItemWidth() << " " << a->getItemHeight()
          << " " << a->getStartCharMap() << " ";
    }
    if (auto* f = dynamic_cast<ui::LabelBMFont*>(w)) {
        o << f->getFntFile() << " " << f->getText() << " ";
    }
    if (auto* s = dynamic_cast<ui::Slider*>(w)) {
        o << s->isScale9Enabled() << " " << s->getPercent() << " ";
    }
    // Font and alignment are read from the inner renderer, so the text records what reached the
    // object that holds them and not just the widget's own fields.
    if (auto* t = dynamic_cast<ui::TextField*>(w)) {
        o << t->getPlaceHolder() << " " << t->getText() << " " << t->isMaxLengthEnabled() << t->getMaxLength() << " "
          << t->isPasswordEnabled() << t->getPasswordStyleText() << " " << t->getTextFieldRenderer()->getFontSize()
          << " " << t->getTextFieldRenderer()->getFontName() << " " << t->getTextFieldRenderer()->getHorizontalAlignment()
          << t->getTextFieldRenderer()->getVerticalAlignment() << " ";
        size(t->getTouchSize());
    }
    if (auto* l = dynamic_cast<ui::Layout*>(w)) {
        o << l->isClippingEnabled() << " " << l->getBackGroundColorType() << " " << l->getBackGroundImageFile() << " "
          << l->isBackGroundImageScale9Enabled() << " " << l->getLayoutType() << " ";
        rect(l->getBackGroundImageCapInsets());
        // Either layer may be null, so each is written only if it exists. Its mere presence also
        // changes the text, which shows a colour type that was switched by accident.
        if (l->getColorLayer()) {
            color(l->getColorLayer()->getColor());
            o << int(l->getColorLayer()->getOpacity()) << " ";
        }
        if (l->getGradientLayer()) {
            color(l->getGradientLayer()->getStartColor());
            color(l->getGradientLayer()->getEndColor());
            point(l->getGradientLayer()->getVector());
        }
    }
    if (auto* s = dynamic_cast<ui::ScrollView*>(w)) {
        size(s->getInnerContainerSize());
        o << s->getDirection() << " " << s->isBounceEnabled() << " ";
    }
    if (auto* l = dynamic_cast<ui::ListView*>(w)) {
        o << l->getGravity() << " " << l->getItemMargin() << " ";
    }
    return o.str();
}

// A vector of pairs keeps the members in the order they are listed, and withKey() passes them on
// in that order.
typedef std::vector<std::pair<std::string, FixtureValue>> Members;

// The base options with the key left out, and with it set to the value.
FixtureValue withKey(const Members& base, const std::string& key, const FixtureValue* value) {
    // With the base {scale9Enable, scale9Width} and the key scale9Width, a null value gives
    // {scale9Enable}, and a value gives {scale9Enable, scale9Width} with the new value last. A key
    // that is not in the base is simply added at the end.
    FixtureValue model = FixtureValue::object();
    for (const auto& member : base) {
        if (member.first != key) {
            model.set(member.first, member.second);
        }
    }
    // Null means that the key stays out, which is how the reference model is made.
    if (value) {
        model.set(key, *value);
    }
    return model;
}

// One reader under test with all that is needed to try its keys. The widget comes from a function
// and not from a stored pointer, because every read needs a fresh widget that no earlier options
// have touched. The reader pointer refers to a singleton and is not owned.
struct ReaderCase {
    const char* name;
    std::function<ui::Widget*()> make;
    extension::WidgetReaderProtocol* reader;
    Members base;     // context, so that keys read only in some modes are read
    std::string keys;  // "kind:key" words: n number, b bool, s string, o record
};

// The trailing space is needed: a reader's own keys are appended directly, and without it
// "b:flipY" and the next word would join into a single key. actiontag and actionTag are both
// listed because JSON member names are case-sensitive, which makes them two keys.
const char* const kCommonKeys =
    "b:ignoreSize n:sizeType n:positionType n:sizePercentX n:sizePercentY n:positionPercentX n:positionPercentY "
    "n:width n:height n:tag n:actiontag n:actionTag b:touchAble s:name n:x n:y n:scaleX n:scaleY n:rotation "
    "b:visible n:ZOrder o:layoutParameter n:opacity n:colorR n:anchorPointX n:anchorPointY b:flipX b:flipY ";

// Shared by the layout, scroll view, list view and page view entries. It ends in a space for the
// same reason, as the scroll and list entries append further keys to it.
const char* const kLayoutKeys =
    "b:adaptScreen b:clipAble b:backGroundScale9Enable n:bgColorR n:bgColorG n:bgColorB n:bgStartColorR "
    "n:bgStartColorG n:bgStartColorB n:bgEndColorR n:bgEndColorG n:bgEndColorB n:vectorX n:vectorY "
    "n:bgColorOpacity n:colorType o:backGroundImageData n:capInsetsX n:capInsetsY n:capInsetsWidth "
    "n:capInsetsHeight n:layoutType ";

// Every value of another kind than the key's.
std::vector<FixtureValue> wrongValues(char kind) {
    // Each of the four kinds gets four values. For 'n' these are the string "7", true, an array
    // and an object; for 'o' they are 7, "7", true and an array. A letter outside the four would
    // exclude nothing and yield all five, so a mistake in a key list would also test a value of
    // the right type.
    std::vector<FixtureValue> values;
    if (kind != 'n') values.push_back(num(7));
    if (kind != 's') values.push_back(str("7"));
    if (kind != 'b') values.push_back(flag(true));
    // No key has an array kind, so an array is wrong for every key and is added without a
    // condition.
    values.push_back(FixtureValue::array().add(num(1)));
    if (kind != 'o') values.push_back(FixtureValue::object().set("type", num(1)).set("resourceType", num(1)));
    return values;
}

// A JSON value of another type than a key is read as counts as missing: for
// every key of every reader, each such value gives the widget the options
// without the key give it. The same options in binary read without harm.
TEST_F(MistypedOptionsTest, AValueOfAnotherTypeCountsAsMissing) {
    const Members noContext;
    // The base options switch on the mode in which other keys matter. ImageViewReader, for
    // instance, has scale9Enable set so that the cap insets are read at all; when scale9Enable
    // itself is the key under test, withKey() takes it out of the base first. WidgetReader lists
    // no keys of its own because the common keys are added to every entry. A new key of a reader
    // must be added here by hand to be covered.
    const std::vector<ReaderCase> readers = {
        {"WidgetReader", [] { return ui::Widget::create(); }, extension::WidgetReader::getInstance(), noContext, ""},
        {"ImageViewReader", [] { return ui::ImageView::create(); }, extension::ImageViewReader::getInstance(),
         {{"scale9Enable", flag(true)}, {"fileNameData", resource("a.png", 0)}},
         "o:fileNameData b:scale9Enable n:scale9Width n:scale9Height n:capInsetsX n:capInsetsY n:capInsetsWidth "
         "n:capInsetsHeight"},
        {"LoadingBarReader", [] { return ui::LoadingBar::create(); }, extension::LoadingBarReader::getInstance(),
         {{"scale9Enable", flag(true)}, {"textureData", resource("a.png", 0)}},
         "o:textureData b:scale9Enable n:capInsetsX n:capInsetsY n:capInsetsWidth n:capInsetsHeight n:direction "
         "n:percent"},
        {"ButtonReader", [] { return ui::Button::create(); }, extension::ButtonReader::getInstance(),
         {{"scale9Enable", flag(true)}, {"scale9Width", num(30)}, {"scale9Height", num(20)}},
         "b:scale9Enable o:normalData o:pressedData o:disabledData n:capInsetsX n:capInsetsY n:capInsetsWidth "
         "n:capInsetsHeight n:scale9Width n:scale9Height s:text n:textColorR n:textColorG n:textColorB n:fontSize "
         "s:fontName"},
        {"CheckBoxReader", [] { return ui::CheckBox::create(); }, extension::CheckBoxReader::getInstance(), noContext,
         "o:backGroundBoxData o:backGroundBoxSelectedData o:frontCrossData o:backGroundBoxDisabledData "
         "o:frontCrossDisabledData"},
        {"LabelReader", [] { return ui::Label::create(); }, extension::LabelReader::getInstance(),
         {{"areaWidth", num(30)}, {"areaHeight", num(20)}},
         "b:touchScaleEnable s:text n:fontSize s:fontName n:areaWidth n:areaHeight n:hAlignment n:vAlignment"},
        {"LabelAtlasReader", [] { return ui::LabelAtlas::create(); }, extension::LabelAtlasReader::getInstance(),
         {{"charMapFileData", resource("digits.png", 0)}},
         "o:charMapFileData s:stringValue n:itemWidth n:itemHeight s:startCharMap"},
        {"LabelBMFontReader", [] { return ui::LabelBMFont::create(); }, extension::LabelBMFontReader::getInstance(),
         noContext, "o:fileNameData s:text"},
        {"SliderReader", [] { return ui::Slider::create(); }, extension::SliderReader::getInstance(),
         {{"scale9Enable", flag(true)}},
         "b:scale9Enable n:length o:barFileNameData o:ballNormalData o:ballPressedData o:ballDisabledData n:percent "
         "o:progressBarData"},
        {"TextFieldReader", [] { return ui::TextField::create(); }, extension::TextFieldReader::getInstance(),
         {{"maxLengthEnable", flag(true)}, {"passwordEnable", flag(true)}, {"touchSizeWidth", num(30)},
          {"touchSizeHeight", num(20)}},
         "s:placeHolder s:text n:fontSize s:fontName n:touchSizeWidth n:touchSizeHeight b:maxLengthEnable "
         "n:maxLength b:passwordEnable s:passwordStyleText n:areaWidth n:areaHeight n:hAlignment n:vAlignment"},
        {"LayoutReader", [] { return ui::Layout::create(); }, extension::LayoutReader::getInstance(),
         {{"backGroundScale9Enable", flag(true)}}, kLayoutKeys},
        {"ScrollViewReader", [] { return ui::ScrollView::create(); }, extension::ScrollViewReader::getInstance(),
         noContext, std::string(kLayoutKeys) + "n:innerWidth n:innerHeight n:direction b:bounceEnable"},
        {"ListViewReader", [] { return ui::ListView::create(); }, extension::ListViewReader::getInstance(), noContext,
         std::string(kLayoutKeys) + "n:innerWidth n:innerHeight n:direction b:bounceEnable n:gravity n:itemMargin"},
        {"PageViewReader", [] { return ui::PageView::create(); }, extension::PageViewReader::getInstance(), noContext,
         kLayoutKeys},
    };
    for (const ReaderCase& r : readers) {
        // Extraction with >> splits at whitespace, so the key lists can be broken over source
        // lines at will.
        std::istringstream words(std::string(kCommonKeys) + r.keys);
        std::string word;
        while (words >> word) {
            // The word "n:width" gives the kind 'n' and the key "width"; the colon at index 1 is
            // skipped.
            const char kind = word[0];
            const std::string key = word.substr(2);
            // The reference is read once for each key and not once for each reader, since leaving
            // out a base key changes what the other options do.
            ui::Widget* missing = r.make();
            readertest::readInto(r.reader, missing, withKey(r.base, key, nullptr), false);
            const std::string expected = fingerprint(missing);
            for (const FixtureValue& value : wrongValues(kind)) {
                // The trace names reader, key and value, because one comparison serves every
                // combination and the two texts alone would not tell which one failed.
                SCOPED_TRACE(std::string(r.name) + " " + key + " = " + editorfixtures::JsonTextWriter::write(value));
                const FixtureValue model = withKey(r.base, key, &value);
                // A new widget for each value keeps the effects of one wrong value from hiding or
                // causing a difference in the next.
                ui::Widget* widget = r.make();
                readertest::readInto(r.reader, widget, model, false);
                EXPECT_EQ(expected, fingerprint(widget));
                // Binary goes to another new widget and its state is not compared. What is checked
                // is that the model loads, as readInto() asserts a root node, and that the reader
                // returns.
                readertest::readInto(r.reader, r.make(), model, true);
            }
        }
    }
}

}  // namespace
