/*
 * Loads the attribute file named by a scene entry into a JSON document held by the component.
 * serialize checks the entry, names the component and resolves the path; parse then reads the
 * bytes and fills the document.
 */
#include "extensions/reader/components/WKComAttribute.h"

#include <memory>

#include "engine/base/WKDictionary.h"
#include "engine/files/WKFileUtils.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/reader/components/ComponentSerializeData.h"

namespace wick {
namespace extension {

namespace {
const char* const kComponentName = "WKComAttribute";
}

WKComAttribute::WKComAttribute() : m_pDict(nullptr) {
    m_strName = kComponentName;
}

WKComAttribute::~WKComAttribute() {
    if (m_pDict) {
        m_pDict->release();
        m_pDict = nullptr;
    }
}

WKComAttribute* WKComAttribute::create() {
    WKComAttribute* component = new WKComAttribute();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

WKObject* WKComAttribute::createInstance() {
    return create();
}

bool WKComAttribute::init() {
    // The test keeps a second init from replacing a dictionary that is still held. The retain is
    // paired with the release in the destructor.
    if (!m_pDict) {
        m_pDict = WKDictionary::create();
        m_pDict->retain();
    }
    return true;
}

bool WKComAttribute::serialize(void* reader) {
    if (!reader) {
        return false;
    }
    const ComponentSerializeData* data = static_cast<const ComponentSerializeData*>(reader);
    ComponentSerializeData::Entry entry;
    // The file data stands one place earlier here than in the render and
    // audio entries.
    if (!data->readEntry(4, &entry)) {
        return false;
    }
    // An absent resource type reads as -1 and is therefore refused here too.
    if (!entry.className || !entry.hasFileData || !entry.path || entry.resourceType != 0) {
        return false;
    }
    // The name is set before the file is looked up, so it changes even when the read then fails.
    setName(entry.name && *entry.name ? entry.name : entry.className);
    const std::string fullPath = ComponentSerializeData::dataFilePath(kComponentName, entry.path);
    if (fullPath.empty()) {
        return false;
    }
    return parse(fullPath);
}

bool WKComAttribute::parse(const std::string& fullPath) {
    unsigned long size = 0;
    // The array form of unique_ptr owns the buffer and frees it with delete[] on both return
    // paths.
    std::unique_ptr<unsigned char[]> bytes(WKFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "r", &size));
    if (!bytes || size == 0) {
        return false;
    }
    return parseJsonText(m_doc, reinterpret_cast<const char*>(bytes.get()), size);
}

}  // namespace extension
}  // namespace wick
