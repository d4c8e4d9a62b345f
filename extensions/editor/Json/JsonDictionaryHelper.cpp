/*
 * Reads JSON values in two stages: member and element find a value or fall back to the shared null
 * value, then each typed getter tests the type before it converts. The null value fails those type
 * tests, so lookups chain without checks in between and a failure at any stage ends in the
 * caller's default. The double-to-float getters share narrow and the two counting methods share
 * sizeOf, which keeps their limits the same.
 */
#include "extensions/editor/Json/JsonDictionaryHelper.h"

#include <cfloat>
#include <cstdint>

namespace wick {
namespace extension {

namespace {

// The member's value, or the null value when root is not an object or lacks
// it. FindMember, because operator[] asserts on a missing name.
const rapidjson::Value& member(const rapidjson::Value& root, const char* key) {
    if (!key || !root.IsObject()) {
        return JsonDictionaryHelper::nullValue();
    }
    rapidjson::Value::ConstMemberIterator it = root.FindMember(key);
    if (it == root.MemberEnd()) {
        return JsonDictionaryHelper::nullValue();
    }
    return it->value;
}

const rapidjson::Value& element(const rapidjson::Value& array, int index) {
    // The array test has to come first because Size() is defined for arrays only. With three
    // elements, index 2 passes while 3 and -1 answer the null value.
    if (!array.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= array.Size()) {
        return JsonDictionaryHelper::nullValue();
    }
    return array[static_cast<rapidjson::SizeType>(index)];
}

// A document cannot hold more than 2^31 elements in practice; clamp so the
// count never turns negative.
int sizeOf(const rapidjson::Value& array) {
    // Callers must have tested IsArray() already; nothing is checked here.
    const rapidjson::SizeType size = array.Size();
    return size > static_cast<rapidjson::SizeType>(INT32_MAX) ? INT32_MAX : static_cast<int>(size);
}

// A double outside the float range would make the conversion undefined;
// such numbers saturate.
float narrow(double value) {
    // 1e300 becomes FLT_MAX and -1e300 becomes -FLT_MAX. A NaN fails both comparisons and stays
    // NaN through the cast.
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

}  // namespace

JsonDictionaryHelper* JsonDictionaryHelper::sharedHelper() {
    // The instance is created once and never deleted, so it stays usable while other static
    // objects are being destroyed.
    static JsonDictionaryHelper* s_helper = new JsonDictionaryHelper();
    return s_helper;
}

const rapidjson::Value& JsonDictionaryHelper::nullValue() {
    // Getters return references, so a failed lookup needs an object that outlives the call; a
    // local null value would leave the caller with a dangling reference.
    static const rapidjson::Value s_null;
    return s_null;
}

const rapidjson::Value& JsonDictionaryHelper::getSubDictionary(const rapidjson::Value& root, const char* key) {
    return member(root, key);
}

const rapidjson::Value& JsonDictionaryHelper::getSubDictionaryAt(const rapidjson::Value& root, const char* key,
                                                                 int index) {
    // A missing member needs no test here: member answers the null value, which element rejects as
    // not being an array.
    return element(member(root, key), index);
}

const rapidjson::Value& JsonDictionaryHelper::getDictionaryFromArray(const rapidjson::Value& root, const char* key,
                                                                     int index) {
    return getSubDictionaryAt(root, key, index);
}

const rapidjson::Value& JsonDictionaryHelper::getArrayElement(const rapidjson::Value& root, int index) {
    return element(root, index);
}

const rapidjson::Value& JsonDictionaryHelper::getArray(const rapidjson::Value& root, const char* key) {
    const rapidjson::Value& value = member(root, key);
    // A member of another type is replaced by the null value, so the result is either an array or
    // null.
    return value.IsArray() ? value : nullValue();
}

int JsonDictionaryHelper::getArraySize(const rapidjson::Value& array) {
    if (!array.IsArray()) {
        return 0;
    }
    return sizeOf(array);
}

float JsonDictionaryHelper::getFloatElement(const rapidjson::Value& array, int index, float def) {
    const rapidjson::Value& value = element(array, index);
    // IsNumber() accepts integers as well as fractions, and GetDouble() converts both, so an
    // element written as 3 reads as 3.0f.
    return value.IsNumber() ? narrow(value.GetDouble()) : def;
}

const char* JsonDictionaryHelper::getStringElement(const rapidjson::Value& array, int index, const char* def) {
    const rapidjson::Value& value = element(array, index);
    return value.IsString() ? value.GetString() : def;
}

int JsonDictionaryHelper::getIntValue(const rapidjson::Value& root, const char* key, int def) {
    const rapidjson::Value& value = member(root, key);
    // IsInt() tests how the number was stored as well as its range: 3000000000 does not fit and
    // 3.0 is parsed as a double, so both answer def.
    return value.IsInt() ? value.GetInt() : def;
}

float JsonDictionaryHelper::getFloatValue(const rapidjson::Value& root, const char* key, float def) {
    const rapidjson::Value& value = member(root, key);
    return value.IsNumber() ? narrow(value.GetDouble()) : def;
}

bool JsonDictionaryHelper::getBoolValue(const rapidjson::Value& root, const char* key, bool def) {
    const rapidjson::Value& value = member(root, key);
    return value.IsBool() ? value.GetBool() : def;
}

const char* JsonDictionaryHelper::getStringValue(const rapidjson::Value& root, const char* key, const char* def) {
    const rapidjson::Value& value = member(root, key);
    return value.IsString() ? value.GetString() : def;
}

int JsonDictionaryHelper::getArrayCount(const rapidjson::Value& root, const char* key, int def) {
    const rapidjson::Value& value = member(root, key);
    // An empty array answers 0 rather than def, so passing -1 as def lets a caller tell an empty
    // array from a missing one.
    if (!value.IsArray()) {
        return def;
    }
    return sizeOf(value);
}

float JsonDictionaryHelper::getFloatValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                                   float def) {
    // Both lookups can fail, yet one type test covers them, since either failure arrives here as
    // the null value.
    const rapidjson::Value& value = element(member(root, key), index);
    return value.IsNumber() ? narrow(value.GetDouble()) : def;
}

const char* JsonDictionaryHelper::getStringValueFromArray(const rapidjson::Value& root, const char* key, int index,
                                                          const char* def) {
    const rapidjson::Value& value = element(member(root, key), index);
    return value.IsString() ? value.GetString() : def;
}

bool JsonDictionaryHelper::checkObjectExists(const rapidjson::Value& value) {
    return !value.IsNull();
}

bool JsonDictionaryHelper::checkKeyExists(const rapidjson::Value& root, const char* key) {
    // For {"a": null} and key "a" this is true, while checkObjectExists on the value from
    // getSubDictionary is false. The object test guards FindMember, which requires an object.
    return key && root.IsObject() && root.FindMember(key) != root.MemberEnd();
}

bool JsonDictionaryHelper::checkIndexExists(const rapidjson::Value& root, int index) {
    // Applies the same bounds as element, so true means getArrayElement returns a real element,
    // which may itself be null.
    return root.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < root.Size();
}

}  // namespace extension
}  // namespace wick
