#include <gtest/gtest.h>

#include <string>

#include "engine/base/WKObject.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/factory/ExtensionClasses.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "tests/support/DirectorTestEnv.h"

// This suite names no widget class: the widgets it makes are reached only
// through the registration list, as a GUI file reaches them.

using namespace wick;
using wick::extension::ObjectFactory;

namespace {

using ObjectFactoryTest = DirectorTestEnv;

// The description of what a name makes through the factory, "" for null or
// a non-widget.
std::string made(WKObject* object) {
    ui::Widget* widget = dynamic_cast<ui::Widget*>(object);
    return widget ? widget->getDescription() : std::string();
}

int s_probeMade = 0;
WKObject* makeProbe() {
    ++s_probeMade;
    return nullptr;
}

WKObject* makeOtherProbe() {
    s_probeMade += 100;
    return nullptr;
}

}  // namespace

TEST_F(ObjectFactoryTest, RegisteredWidgetsAreMadeByName) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    ASSERT_EQ(factory, ObjectFactory::getInstance());
    // Every widget class a GUI file can name makes a widget of that class.
    for (const char* name : {"Button", "CheckBox", "ImageView", "Label", "LabelAtlas", "LabelBMFont", "LoadingBar",
                             "Slider", "TextField", "Layout", "ScrollView", "ListView", "PageView"}) {
        EXPECT_EQ(made(factory->createObject(name)), name);
    }
    WKObject* first = factory->createObject("ImageView");
    WKObject* second = factory->createObject("ImageView");
    EXPECT_NE(first, second);
    // New and autoreleased: the pool holds the only reference.
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(first->autoreleaseCount(), 1u);
    ui::Widget* layout = dynamic_cast<ui::Widget*>(factory->createObject("Layout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getWidgetType(), ui::kWidgetKindContainer);
}

TEST_F(ObjectFactoryTest, TheEditorsOlderNamesAreReadAsTodaysByCreateGUIOnly) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    EXPECT_EQ(made(factory->createGUI("Panel")), "Layout");
    EXPECT_EQ(factory->createObject("Panel"), nullptr);
    EXPECT_EQ(made(factory->createGUI("TextArea")), "Label");
    EXPECT_EQ(made(factory->createGUI("TextButton")), "Button");
    EXPECT_EQ(factory->createObject("TextArea"), nullptr);
    EXPECT_EQ(made(factory->createGUI("ImageView")), "ImageView");
    EXPECT_EQ(factory->createGUI("LabelArea"), nullptr);
}

TEST_F(ObjectFactoryTest, NamesAreExactAndCaseSensitive) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    for (const char* name : {"layout", "LAYOUT", "Layout ", "", "Widget", "TouchGroup"}) {
        EXPECT_EQ(factory->createObject(name), nullptr) << "'" << name << "'";
        EXPECT_EQ(factory->createGUI(name), nullptr) << "'" << name << "'";
    }
}

TEST_F(ObjectFactoryTest, TheFirstRegistrationOfANameWins) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    {
        const ObjectFactory::TInfo again("Layout", &makeProbe);
        const ObjectFactory::TInfo probe("TestProbe", &makeProbe);
        const ObjectFactory::TInfo other("TestProbe", &makeOtherProbe);
        factory->registerType(other);
    }
    // Destroying the records leaves the table as it was.
    wick::extension::registerExtensionClasses();
    EXPECT_EQ(made(factory->createObject("Layout")), "Layout");
    s_probeMade = 0;
    EXPECT_EQ(factory->createObject("TestProbe"), nullptr);
    EXPECT_EQ(s_probeMade, 1);

    // A record without a maker makes nothing.
    const ObjectFactory::TInfo empty("TestEmpty", nullptr);
    EXPECT_EQ(factory->createObject("TestEmpty"), nullptr);
}

TEST_F(ObjectFactoryTest, RecordsCopyBothFieldsAndStartEmpty) {
    const ObjectFactory::TInfo blank;
    EXPECT_TRUE(blank.m_className.empty());
    EXPECT_EQ(blank.m_instance, nullptr);
    const ObjectFactory::TInfo probe("TestCopied", &makeProbe);
    ObjectFactory::TInfo copy(probe);
    EXPECT_EQ(copy.m_className, "TestCopied");
    EXPECT_EQ(copy.m_instance, &makeProbe);
    ObjectFactory::TInfo assigned;
    assigned = probe;
    EXPECT_EQ(assigned.m_className, "TestCopied");
    EXPECT_EQ(assigned.m_instance, &makeProbe);
}
