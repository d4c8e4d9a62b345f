/*
 * Registers the extension classes, then looks up each reader by name in two ways: through
 * ObjectFactory and through GUIReader. Both must return the very pointer that the reader's own
 * getInstance() gives, so the test compares addresses and not just types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/reader/factory/ExtensionClasses.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/gui/GUIReader.h"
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

using namespace wick::extension;

// The registration list names every reader: the factory answers each name
// with that reader's singleton, every time, and the GUI reader finds it as
// a property reader.
TEST(ReaderRegistration, EveryReaderNameGivesItsSingleton) {
    // Registration comes before the lookups. The test uses no fixture, so it makes this call
    // itself.
    registerExtensionClasses();
    // The table is written by hand, so a new reader is covered only once it has an entry. Storing
    // each pointer as WidgetReader also makes the compiler check that every listed reader derives
    // from that class.
    const struct {
        const char* name;
        WidgetReader* reader;
    } readers[] = {
        {"WidgetReader", WidgetReader::getInstance()},
        {"ButtonReader", ButtonReader::getInstance()},
        {"CheckBoxReader", CheckBoxReader::getInstance()},
        {"ImageViewReader", ImageViewReader::getInstance()},
        {"LabelReader", LabelReader::getInstance()},
        {"LabelAtlasReader", LabelAtlasReader::getInstance()},
        {"LabelBMFontReader", LabelBMFontReader::getInstance()},
        {"LoadingBarReader", LoadingBarReader::getInstance()},
        {"SliderReader", SliderReader::getInstance()},
        {"TextFieldReader", TextFieldReader::getInstance()},
        {"LayoutReader", LayoutReader::getInstance()},
        {"ScrollViewReader", ScrollViewReader::getInstance()},
        {"ListViewReader", ListViewReader::getInstance()},
        {"PageViewReader", PageViewReader::getInstance()},
    };
    for (const auto& entry : readers) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.reader, ObjectFactory::getInstance()->createObject(entry.name));
        // The lookup is repeated on purpose: a factory that made a new object for each call could
        // not return this pointer twice.
        EXPECT_EQ(entry.reader, ObjectFactory::getInstance()->createObject(entry.name));
        // The cast converts to the protocol base first, so both sides are compared as pointers to
        // the same type.
        EXPECT_EQ(static_cast<WidgetReaderProtocol*>(entry.reader),
                  GUIReader::getInstance()->createReaderByClassName(entry.name));
    }
}
