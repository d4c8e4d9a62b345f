#pragma once

#include <string>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKPropertyList.h"

// A value of a dump the game's script wrote (a property list of texts); ""
// when the dump or the value is missing.
inline std::string dumpValue(const std::string& path, const char* key) {
    wick::WKDictionary* values = wick::WKPropertyList::newDictionaryWithContentsOfFile(path);
    wick::WKString* value = values ? dynamic_cast<wick::WKString*>(values->objectForKey(key)) : nullptr;
    const std::string text = value ? value->getCString() : "";
    WK_SAFE_RELEASE(values);
    return text;
}
