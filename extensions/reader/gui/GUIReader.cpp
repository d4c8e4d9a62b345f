#include "extensions/reader/gui/GUIReader.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/Widget.h"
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
#include "extensions/reader/factory/ExtensionClasses.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "extensions/reader/widgetreaders/ImageViewReader.h"
#include "extensions/reader/widgetreaders/LoadingBarReader.h"
#include "extensions/reader/widgetreaders/WidgetReader.h"
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"

namespace wick {
namespace extension {

GUIReader* GUIReader::getInstance() {
    static GUIReader* s_instance = nullptr;
    if (!s_instance) {
        s_instance = new GUIReader();
    }
    return s_instance;
}

GUIReader::GUIReader() : m_fileDesignSizes(WKDictionary::create()) {
    m_fileDesignSizes->retain();
    // The registration list references every maker, so the names this
    // reader looks up cannot have been dropped by the linker.
    registerExtensionClasses();
    registerReaderClasses();
}

void GUIReader::registerReaderClasses() {
    // The first registration of a name wins, so this only makes sure the
    // readers are there.
    const ObjectFactory::TInfo widgetReader("WidgetReader", &WidgetReader::createInstance);
    ObjectFactory::getInstance()->registerType(widgetReader);
    const ObjectFactory::TInfo imageViewReader("ImageViewReader", &ImageViewReader::createInstance);
    ObjectFactory::getInstance()->registerType(imageViewReader);
    const ObjectFactory::TInfo loadingBarReader("LoadingBarReader", &LoadingBarReader::createInstance);
    ObjectFactory::getInstance()->registerType(loadingBarReader);
}

GUIReader::~GUIReader() {
    m_fileDesignSizes->removeAllObjects();
    m_fileDesignSizes->release();
}

int GUIReader::getVersionInteger(const char* version) {
    if (!version || std::strlen(version) < 7) {
        return 0;
    }
    // Up to four dot-separated parts; a text with fewer dots reads its
    // missing parts as 0. Each part is read like atoi (the shared reader
    // stops at the first non-digit, so a part ends at its ".").
    static const int64_t weights[4] = {1000, 100, 10, 1};
    int64_t total = 0;
    const char* part = version;
    for (int i = 0; i < 4 && part; ++i) {
        // Parts are non-negative in practice; a negative one is taken as
        // written and the sum is clamped to the int range either way.
        total += static_cast<int64_t>(TextNumber::toInt(part)) * weights[i];
        const char* dot = std::strchr(part, '.');
        part = dot ? dot + 1 : nullptr;
    }
    if (total > INT_MAX) {
        return INT_MAX;
    }
    if (total < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(total);
}

void GUIReader::storeFileDesignSize(const char* fileName, const WKSize& size) {
    if (!m_fileDesignSizes || !fileName) {
        return;
    }
    WKString* text = WKString::createWithFormat("{%f,%f}", size.width, size.height);
    m_fileDesignSizes->setObject(text, fileName);
}

const char* GUIReader::getFileDesignSize(const char* fileName) const {
    if (!m_fileDesignSizes || !fileName) {
        return nullptr;
    }
    WKString* text = dynamic_cast<WKString*>(m_fileDesignSizes->objectForKey(std::string(fileName)));
    return text ? text->getCString() : nullptr;
}

std::string GUIReader::getGUIClassName(const std::string& name) {
    if (name == "Panel") {
        return "Layout";
    }
    if (name == "TextArea") {
        return "Label";
    }
    if (name == "TextButton") {
        return "Button";
    }
    return name;
}

std::string GUIReader::getWidgetReaderClassName(const std::string& className) {
    std::string readerName = className;
    if (readerName == "Panel") {
        readerName = "Layout";
    } else if (readerName == "LabelArea") {
        readerName = "Label";
    } else if (readerName == "TextButton") {
        readerName = "Button";
    }
    return readerName + "Reader";
}

std::string GUIReader::getWidgetReaderClassNameFromWidget(ui::Widget* widget) {
    if (!widget) {
        return std::string();
    }
    // Most derived first: a list view is also a scroll view and a layout.
    if (dynamic_cast<ui::ListView*>(widget)) return "ListViewReader";
    if (dynamic_cast<ui::PageView*>(widget)) return "PageViewReader";
    if (dynamic_cast<ui::ScrollView*>(widget)) return "ScrollViewReader";
    if (dynamic_cast<ui::Layout*>(widget)) return "LayoutReader";
    if (dynamic_cast<ui::Button*>(widget)) return "ButtonReader";
    if (dynamic_cast<ui::CheckBox*>(widget)) return "CheckBoxReader";
    if (dynamic_cast<ui::ImageView*>(widget)) return "ImageViewReader";
    if (dynamic_cast<ui::LabelAtlas*>(widget)) return "LabelAtlasReader";
    if (dynamic_cast<ui::LabelBMFont*>(widget)) return "LabelBMFontReader";
    if (dynamic_cast<ui::Label*>(widget)) return "LabelReader";
    if (dynamic_cast<ui::LoadingBar*>(widget)) return "LoadingBarReader";
    if (dynamic_cast<ui::Slider*>(widget)) return "SliderReader";
    if (dynamic_cast<ui::TextField*>(widget)) return "TextFieldReader";
    return "WidgetReader";
}

ui::Widget* GUIReader::createWidgetByClassName(const char* className) {
    if (!className) {
        return nullptr;
    }
    WKObject* object = ObjectFactory::getInstance()->createObject(getGUIClassName(className));
    return dynamic_cast<ui::Widget*>(object);
}

WidgetReaderProtocol* GUIReader::createReaderByClassName(const std::string& readerName) {
    WKObject* object = ObjectFactory::getInstance()->createObject(readerName);
    return dynamic_cast<WidgetReaderProtocol*>(object);
}

}  // namespace extension
}  // namespace wick
