#pragma once

#include <rapidjson/document.h>

namespace wick {
namespace extension {

// Typed getters over a parsed JSON document that never fail: whatever the
// document holds, a getter answers either the value it was asked for or the
// caller's default. Every editor-file reader (armatures, GUI files, editor
// actions, components) reads its values through here, so a file whose
// values are missing, null or of another type costs defaults, never a stop.
//
// rapidjson asserts (and in a release build reads garbage) when a typed
// accessor meets the wrong type or an index past the end; this class is the
// only code that calls those accessors, and each call is preceded by the
// matching type test. A missing member or a bad index yields one shared,
// immutable null value, so "missing" and "null" read alike everywhere.
//
// Strings are pointers into the caller's document, valid while it lives.
// The helper holds no state; one process-wide instance, made on first use.
class JsonDictionaryHelper {
public:
    static JsonDictionaryHelper* sharedHelper();

    // Member `key` of `root`; the null value when root is not an object or
    // has no such member.
    const rapidjson::Value& getSubDictionary(const rapidjson::Value& root, const char* key);
    // Element `index` of the array member `key`; the null value when the
    // member is not an array or the index is outside it.
    const rapidjson::Value& getSubDictionaryAt(const rapidjson::Value& root, const char* key, int index);
    // The same as getSubDictionaryAt, under the name the GUI readers use.
    const rapidjson::Value& getDictionaryFromArray(const rapidjson::Value& root, const char* key, int index);
    // Element `index` of the array `root`; the null value otherwise.
    const rapidjson::Value& getArrayElement(const rapidjson::Value& root, int index);

    // Walking an array: the getters above that take a key find the member
    // again on every call, which over an object of many members makes a
    // loop over its array quadratic. Find the array once with getArray and
    // read its elements with getArraySize and the element getters.
    //
    // The array member `key` of root; the null value when it is no array.
    const rapidjson::Value& getArray(const rapidjson::Value& root, const char* key);
    // Number of elements of an array value; 0 for any other value.
    int getArraySize(const rapidjson::Value& array);
    // Element `index` of an array value as a number or a string; `def`
    // when the index is outside it or the element is of another type.
    float getFloatElement(const rapidjson::Value& array, int index, float def = 0.0f);
    const char* getStringElement(const rapidjson::Value& array, int index, const char* def = nullptr);

    // Value getters: `def` when the member is missing, null or of another
    // type. Integers must fit 32 bits; floats take any number, narrowed
    // (saturating at the float range); bools take only true and false.
    int getIntValue(const rapidjson::Value& root, const char* key, int def = 0);
    float getFloatValue(const rapidjson::Value& root, const char* key, float def = 0.0f);
    bool getBoolValue(const rapidjson::Value& root, const char* key, bool def = false);
    const char* getStringValue(const rapidjson::Value& root, const char* key, const char* def = nullptr);
    // Number of elements of the array member; `def` when it is no array.
    int getArrayCount(const rapidjson::Value& root, const char* key, int def = 0);

    float getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index, float def = 0.0f);
    const char* getStringValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                        const char* def = nullptr);

    // True when the value is not null.
    bool checkObjectExists(const rapidjson::Value& value);
    // True when root is an object with the member (a null member counts).
    bool checkKeyExists(const rapidjson::Value& root, const char* key);
    // True when root is an array and index lies inside it.
    bool checkIndexExists(const rapidjson::Value& root, int index);

    // The shared null value every failed lookup answers.
    static const rapidjson::Value& nullValue();

private:
    JsonDictionaryHelper() = default;
    JsonDictionaryHelper(const JsonDictionaryHelper&) = delete;
    JsonDictionaryHelper& operator=(const JsonDictionaryHelper&) = delete;
};

}  // namespace extension
}  // namespace wick
