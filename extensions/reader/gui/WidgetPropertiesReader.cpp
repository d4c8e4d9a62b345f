#include "extensions/reader/gui/WidgetPropertiesReader.h"

#include <cstdio>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"
#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/gui/GUIReader.h"

namespace wick {
namespace extension {

WidgetPropertiesReader::WidgetPropertiesReader() : m_depthReported(false) {}

WidgetPropertiesReader::~WidgetPropertiesReader() = default;

std::string WidgetPropertiesReader::directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ui::Widget* WidgetPropertiesReader::widgetFromJsonDocument(const rapidjson::Value& document,
                                                          const char* fileDirectory, const char* fileName) {
    JsonDictionaryHelper* json = JsonDictionaryHelper::sharedHelper();
    m_filePath = fileDirectory ? fileDirectory : "";

    const int textureCount = json->getArrayCount(document, "textures");
    for (int i = 0; i < textureCount; ++i) {
        loadSpriteSheet(json->getStringValueFromArray(document, "textures", i));
    }

    const float width = json->getFloatValue(document, "designWidth");
    const float height = json->getFloatValue(document, "designHeight");
    if (width <= 0.0f || height <= 0.0f) {
        std::printf("Read design size error!\n");
    }
    recordDesignSize(fileName, width, height);

    ui::Widget* root = widgetFromJsonDictionary(json->getSubDictionary(document, "widgetTree"));
    if (root && root->getContentSize().equals(WKSize(0.0f, 0.0f))) {
        // The raw values, also when the design size fell back to the window.
        root->setSize(WKSize(width, height));
    }

    ActionManager::getInstance()->initWithDictionary(fileName, json->getSubDictionary(document, "animation"),
                                                     root);
    return root;
}

std::string WidgetPropertiesReader::dataFilePath(const char* name) const {
    if (!name || name[0] == '\0') {
        return std::string();
    }
    // The file utilities decide which names stay inside the resource
    // folders (and say so in the log when they refuse one).
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(name, m_filePath.c_str());
}

void WidgetPropertiesReader::loadSpriteSheet(const char* name) const {
    const std::string path = dataFilePath(name);
    if (!path.empty()) {
        WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(path.c_str());
    }
}

void WidgetPropertiesReader::recordDesignSize(const char* fileName, float width, float height) {
    if (width <= 0.0f || height <= 0.0f) {
        GUIReader::getInstance()->storeFileDesignSize(fileName, WKDirector::sharedDirector()->getWinSize());
    } else {
        GUIReader::getInstance()->storeFileDesignSize(fileName, WKSize(width, height));
    }
}

void WidgetPropertiesReader::attachChild(ui::Widget* parent, ui::Widget* child) {
    if (!parent || !child) {
        return;
    }
    if (ui::PageView* pageView = dynamic_cast<ui::PageView*>(parent)) {
        // A page view holds containers only; another child is left to the
        // autorelease pool.
        if (ui::Layout* page = dynamic_cast<ui::Layout*>(child)) {
            pageView->addPage(page);
        }
    } else if (ui::ListView* listView = dynamic_cast<ui::ListView*>(parent)) {
        listView->pushBackItem(child);
    } else {
        parent->addChild(child);
    }
}

bool WidgetPropertiesReader::mayBuildChildrenAt(int depth) {
    if (depth + 1 < kMaxTreeDepth) {
        return true;
    }
    if (!m_depthReported) {
        m_depthReported = true;
        WKLog("GUI file: widget tree deeper than %d levels, the widgets below are skipped", kMaxTreeDepth);
    }
    return false;
}

}  // namespace extension
}  // namespace wick
