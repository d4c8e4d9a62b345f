// The JSON getters every editor-file reader reads through, on any document:
// the input is parsed as an editor file is, then every getter is asked
// about the members and elements found while walking the document (and
// about ones that are not there), each with its default.
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using wick::extension::JsonDictionaryHelper;

namespace {

// Asks about a few members of an object by name and a few elements of each
// array member by index: the first ones, the last one and one past it. A
// reader asks about the keys it knows, so a few per object is enough; a
// lookup by name is a search, and asking about every member of a huge
// object would measure the search, not the getters.
size_t askObject(JsonDictionaryHelper* helper, const rapidjson::Value& object) {
    size_t sum = 0;
    int asked = 0;
    for (auto m = object.MemberBegin(); m != object.MemberEnd() && asked < 8; ++m, ++asked) {
        const char* key = m->name.GetString();
        sum += static_cast<size_t>(helper->getIntValue(object, key, 7));
        sum += static_cast<size_t>(helper->getFloatValue(object, key, 0.5f) > 1.0f);
        sum += helper->getBoolValue(object, key, true);
        const char* text = helper->getStringValue(object, key, nullptr);
        sum += text ? text[0] != 0 : 0;
        sum += helper->checkKeyExists(object, key);
        sum += helper->checkObjectExists(helper->getSubDictionary(object, key));
        const int count = helper->getArrayCount(object, key, -1);
        const int indexes[] = {-1, 0, 1, 2, count - 1, count};
        for (int index : indexes) {
            sum += helper->checkObjectExists(helper->getSubDictionaryAt(object, key, index));
            sum += helper->checkObjectExists(helper->getDictionaryFromArray(object, key, index));
            sum += static_cast<size_t>(helper->getFloatValueFromArray(object, key, index, 2.0f) < 0);
            const char* element = helper->getStringValueFromArray(object, key, index, nullptr);
            sum += element ? element[0] != 0 : 0;
        }
    }
    sum += static_cast<size_t>(helper->getIntValue(object, "no such key", 3));
    sum += helper->checkKeyExists(object, "");
    return sum;
}

}  // namespace

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    rapidjson::Document document;
    wick::extension::parseJsonText(document, reinterpret_cast<const char*>(data), size);
    JsonDictionaryHelper* helper = JsonDictionaryHelper::sharedHelper();
    size_t sum = 0;
    // Every value once, iteratively: nesting depth costs no stack.
    std::vector<const rapidjson::Value*> pending(1, &document);
    while (!pending.empty()) {
        const rapidjson::Value& value = *pending.back();
        pending.pop_back();
        sum += helper->checkObjectExists(value);
        sum += helper->checkIndexExists(value, 0);
        sum += helper->checkObjectExists(helper->getArrayElement(value, -1));
        sum += static_cast<size_t>(helper->getIntValue(value, "x", 1));
        if (value.IsObject()) {
            sum += askObject(helper, value);
            for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m) {
                pending.push_back(&m->value);
            }
        } else if (value.IsArray()) {
            const int count = static_cast<int>(value.Size());
            sum += helper->checkIndexExists(value, count);
            sum += helper->checkObjectExists(helper->getArrayElement(value, count - 1));
            for (auto e = value.Begin(); e != value.End(); ++e) {
                pending.push_back(&*e);
            }
        }
    }
    sum += helper->checkObjectExists(JsonDictionaryHelper::nullValue());
    volatile size_t sink = sum;
    (void)sink;
}
