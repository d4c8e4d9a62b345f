/*
 * Checks that the object factory can make a class from its name with no explicit registration
 * before it. A table pairs each name with the exact class expected and tells whether the object is
 * shared or new, and one loop asks for each name and compares. Registration is then run by hand
 * and one name is looked up again. The result means something only while this lookup is the
 * process's first use of the factory, so a test that touches the factory must not be put ahead of
 * it in the same program.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/base/WKObject.h"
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
#include "extensions/reader/components/WKComAttribute.h"
#include "extensions/reader/components/WKComAudio.h"
#include "extensions/reader/components/WKComController.h"
#include "extensions/reader/components/WKComRender.h"
#include "extensions/reader/factory/ExtensionClasses.h"
#include "extensions/reader/factory/ObjectFactory.h"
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
#include "tests/support/DirectorTestEnv.h"

// Nothing of the extensions runs in this program before the test: no global
// environment registers the classes and no GUI reader is made. The first
// lookup is the factory's first use.

using namespace wick;
using namespace wick::extension;

namespace {

struct Entry {
    const char* name;
    // Held by reference because std::type_info cannot be copied; what typeid yields lives until
    // the program ends, so the reference stays valid.
    const std::type_info& type;
    // A reader's singleton, which every lookup of its name returns; null for
    // widgets and components, which come new each time.
    WKObject* (*singleton)();
};

// Gives every reader's getInstance one signature, with the result converted to WKObject*, so that
// they fit one column of the table. The table stores only the function's address, so building it
// creates no reader.
template <class Reader>
WKObject* singletonOf() {
    return Reader::getInstance();
}

using FactoryFirstUse = DirectorTestEnv;

}  // namespace

TEST_F(FactoryFirstUse, EveryNameOfTheTableMakesItsClassFromTheFirstLookup) {
    // typeid on a class name constructs nothing, so the factory is still unused when the loop
    // starts. A class whose name maps to one shared object needs the singleton column filled; with
    // null there, the loop expects a new autoreleased object instead.
    const Entry table[] = {
        {"Button", typeid(ui::Button), nullptr},
        {"CheckBox", typeid(ui::CheckBox), nullptr},
        {"ImageView", typeid(ui::ImageView), nullptr},
        {"Label", typeid(ui::Label), nullptr},
        {"LabelAtlas", typeid(ui::LabelAtlas), nullptr},
        {"LabelBMFont", typeid(ui::LabelBMFont), nullptr},
        {"LoadingBar", typeid(ui::LoadingBar), nullptr},
        {"Slider", typeid(ui::Slider), nullptr},
        {"TextField", typeid(ui::TextField), nullptr},
        {"Layout", typeid(ui::Layout), nullptr},
        {"ScrollView", typeid(ui::ScrollView), nullptr},
        {"ListView", typeid(ui::ListView), nullptr},
        {"PageView", typeid(ui::PageView), nullptr},
        {"WidgetReader", typeid(WidgetReader), &singletonOf<WidgetReader>},
        {"ButtonReader", typeid(ButtonReader), &singletonOf<ButtonReader>},
        {"CheckBoxReader", typeid(CheckBoxReader), &singletonOf<CheckBoxReader>},
        {"ImageViewReader", typeid(ImageViewReader), &singletonOf<ImageViewReader>},
        {"LabelReader", typeid(LabelReader), &singletonOf<LabelReader>},
        {"LabelAtlasReader", typeid(LabelAtlasReader), &singletonOf<LabelAtlasReader>},
        {"LabelBMFontReader", typeid(LabelBMFontReader), &singletonOf<LabelBMFontReader>},
        {"LoadingBarReader", typeid(LoadingBarReader), &singletonOf<LoadingBarReader>},
        {"SliderReader", typeid(SliderReader), &singletonOf<SliderReader>},
        {"TextFieldReader", typeid(TextFieldReader), &singletonOf<TextFieldReader>},
        {"LayoutReader", typeid(LayoutReader), &singletonOf<LayoutReader>},
        {"ScrollViewReader", typeid(ScrollViewReader), &singletonOf<ScrollViewReader>},
        {"ListViewReader", typeid(ListViewReader), &singletonOf<ListViewReader>},
        {"PageViewReader", typeid(PageViewReader), &singletonOf<PageViewReader>},
        {"WKComRender", typeid(WKComRender), nullptr},
        {"WKComAudio", typeid(WKComAudio), nullptr},
        {"WKComAttribute", typeid(WKComAttribute), nullptr},
        {"WKComController", typeid(WKComController), nullptr},
    };
    // 13 widgets, 14 readers and 4 components. A row added or dropped must change this number too,
    // so that a lost name does not pass unnoticed.
    ASSERT_EQ(sizeof(table) / sizeof(table[0]), 31u);
    // Each name asked through a fresh getInstance call, the first of them
    // before anything else has touched the factory.
    for (const Entry& entry : table) {
        // Adds the name to every failure message of this round, as the checks below do not print
        // it.
        SCOPED_TRACE(entry.name);
        WKObject* made = ObjectFactory::getInstance()->createObject(entry.name);
        // Fatal, because the next check dereferences the pointer: typeid on a null object would
        // throw std::bad_typeid.
        ASSERT_NE(made, nullptr);
        // typeid of the object gives its dynamic class, and the comparison is exact: an object of
        // a base class or of a subclass fails, where a dynamic_cast would let the subclass pass.
        EXPECT_EQ(typeid(*made), entry.type);
        if (entry.singleton) {
            // The singleton is asked for only after the lookup, so it may be the lookup that
            // creates it; both ways must end at the same object.
            EXPECT_EQ(made, entry.singleton());
        } else {
            // One pending autorelease means that the pool will give up the creation reference and
            // the caller owns nothing. With 0 the object would leak here, and with 2 it would be
            // released once too often.
            EXPECT_EQ(made->autoreleaseCount(), 1u);
        }
    }
    // The GUI reader's and the application's explicit registration, made
    // afterwards, changes nothing.
    registerExtensionClasses();
    // One name is enough here: the registration has just run on top of a factory already in use,
    // and the lookup must still give the exact class.
    WKObject* layout = ObjectFactory::getInstance()->createObject("Layout");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(typeid(*layout), typeid(ui::Layout));
}
