/*
 * Flattens one component entry of a scene, JSON or binary, into a plain Entry, so that the
 * component readers need not know which form it came from. The binary side goes through
 * binaryChild, which checks the position against the child count and the run of records against
 * the loader before handing out a pointer. A name taken from the entry is then turned into a full
 * path by dataFilePath.
 */
#include "extensions/reader/components/ComponentSerializeData.h"

#include <cstdint>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/TextNumber.h"

namespace wick {
namespace extension {

bool ComponentSerializeData::readEntry(int fileDataPosition, Entry* entry) const {
    *entry = Entry();
    if (jsonEntry) {
        JsonDictionaryHelper* helper = JsonDictionaryHelper::sharedHelper();
        const rapidjson::Value& root = *jsonEntry;
        entry->className = helper->getStringValue(root, "classname");
        entry->name = helper->getStringValue(root, "name");
        const rapidjson::Value& fileData = helper->getSubDictionary(root, "fileData");
        // When this is false the path fields stay null and resourceType stays -1, as the reset at
        // the top left them.
        entry->hasFileData = fileData.IsObject();
        if (entry->hasFileData) {
            entry->path = helper->getStringValue(fileData, "path");
            entry->plistFile = helper->getStringValue(fileData, "plistFile");
            entry->resourceType = helper->getIntValue(fileData, "resourceType", -1);
        }
        entry->loop = helper->getIntValue(root, "loop", 0);
        entry->selectedActionName = helper->getStringValue(root, "selectedactionname");
        return true;
    }
    if (binaryEntry && binaryLoader) {
        entry->className = binaryValue(2);
        entry->name = binaryValue(3);
        const CsbNode* fileData = binaryChild(fileDataPosition);
        entry->hasFileData = fileData != nullptr;
        if (fileData) {
            entry->path = binaryValueOf(fileData, 1);
            entry->plistFile = binaryValueOf(fileData, 2);
            const char* type = binaryValueOf(fileData, 3);
            // Absent text must give -1, not 0, because 0 is a type the components accept.
            entry->resourceType = type ? TextNumber::toInt(type) : -1;
        }
        const char* loop = binaryValue(6);
        entry->loop = loop ? TextNumber::toInt(loop) : 0;
        entry->selectedActionName = binaryValue(7);
        return true;
    }
    return false;
}

std::string ComponentSerializeData::dataFilePath(const char* component, const char* name) {
    if (!name || !*name) {
        return std::string();
    }
    std::string fullPath = WKFileUtils::sharedFileUtils()->fullPathForDataFile(name);
    if (fullPath.empty()) {
        WKLog("%s: no data file %s", component, HostQuote::quoted(name).c_str());
    }
    return fullPath;
}

const CsbNode* ComponentSerializeData::binaryChild(int position) const {
    if (!binaryEntry || !binaryLoader || position < 1 || position > binaryChildCount) {
        return nullptr;
    }
    // The count comes from the scene reader; the loader confirms that the
    // whole run of records lies in its node pool before one is read.
    const char* pool = binaryLoader->GetNodePoolAddress();
    const char* first = reinterpret_cast<const char*>(binaryEntry);
    if (!pool || first < pool) {
        return nullptr;
    }
    // nodesAt takes a 32-bit offset, so a larger distance has to be refused before the cast, which
    // would otherwise cut it down to the offset of some other record.
    const uintptr_t offset = static_cast<uintptr_t>(first - pool);
    if (offset > UINT32_MAX) {
        return nullptr;
    }
    // The whole run is requested, not just the wanted record, so an entry whose count does not fit
    // yields null for every position. Position 5 of a valid run is run + 4.
    const CsbNode* run = binaryLoader->nodesAt(static_cast<uint32_t>(offset), binaryChildCount);
    return run ? run + (position - 1) : nullptr;
}

const char* ComponentSerializeData::binaryValue(int position) const {
    const CsbNode* child = binaryChild(position);
    return child ? child->GetValue(binaryLoader) : nullptr;
}

const char* ComponentSerializeData::binaryValueOf(const CsbNode* node, int position) const {
    if (!node || !binaryLoader) {
        return nullptr;
    }
    // GetChild counts from 0 while positions count from 1.
    const CsbNode* child = node->GetChild(binaryLoader, position - 1);
    return child ? child->GetValue(binaryLoader) : nullptr;
}

}  // namespace extension
}  // namespace wick
