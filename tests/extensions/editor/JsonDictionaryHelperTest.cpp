/*
 * Checks that the JSON getters answer with a value or the caller's default, whatever they are
 * asked of, and that parsing either fills a document or leaves it null. The helper tests are table
 * driven: a row's text is parsed, then the getters run over it and are compared with the row's
 * expectations. Missing things are represented by one shared null value, so many checks compare
 * addresses and not contents. The parser tests then cover exact lengths, broken text and deep
 * nesting.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

using wick::extension::JsonDictionaryHelper;
using wick::extension::parseJsonText;

namespace {

JsonDictionaryHelper* helper() {
    return JsonDictionaryHelper::sharedHelper();
}

rapidjson::Document parse(const std::string& text) {
    // EXPECT is used because an ASSERT cannot return from a function with a result. After a
    // failure the caller still gets a document, and the message shows the text.
    rapidjson::Document doc;
    EXPECT_TRUE(parseJsonText(doc, text.data(), text.size())) << text;
    return doc;
}

}  // namespace

TEST(JsonDictionaryHelper, SharedInstanceIsOne) {
    EXPECT_NE(helper(), nullptr);
    EXPECT_EQ(helper(), JsonDictionaryHelper::sharedHelper());
}

// The documented cases, one row each: the getter's answer for a document.
TEST(JsonDictionaryHelper, DocumentedCases) {
    // A default-constructed value is null. It stands for a document that was never filled, which
    // no JSON text in the table provides.
    const rapidjson::Value nullRoot;
    struct Case {
        const char* what;
        const char* json;  // null: the null root
        // A plain function pointer is enough, as the lambdas capture nothing and reach the getters
        // through the free function helper().
        bool (*check)(const rapidjson::Value& root);
    };
    const Case cases[] = {
        {"int of a null member", R"({"z":null})",
         [](const rapidjson::Value& r) { return helper()->getIntValue(r, "z", 0) == 0; }},
        {"int of an empty object", "{}",
         [](const rapidjson::Value& r) { return helper()->getIntValue(r, "z", 0) == 0; }},
        {"int of a null root", nullptr,
         [](const rapidjson::Value& r) { return helper()->getIntValue(r, "z", 0) == 0; }},
        {"int 7", R"({"z":7})", [](const rapidjson::Value& r) { return helper()->getIntValue(r, "z", 0) == 7; }},
        {"float of an integer", R"({"f":3})",
         [](const rapidjson::Value& r) { return helper()->getFloatValue(r, "f", 0) == 3.0f; }},
        {"int of 2.5", R"({"z":2.5})",
         [](const rapidjson::Value& r) { return helper()->getIntValue(r, "z", -4) == -4; }},
        {"bool false", R"({"lp":false})",
         [](const rapidjson::Value& r) { return helper()->getBoolValue(r, "lp", true) == false; }},
        {"bool of the number 0", R"({"lp":0})",
         [](const rapidjson::Value& r) { return helper()->getBoolValue(r, "lp", true) == true; }},
        {"count of an empty array", R"({"bone_data":[]})",
         [](const rapidjson::Value& r) { return helper()->getArrayCount(r, "bone_data", 0) == 0; }},
        {"count of an object", R"({"bone_data":{}})",
         [](const rapidjson::Value& r) {
             // A default of 0 could not be told from a count of 0. The second call with 5 shows
             // that an object gives the default and is not counted as empty.
             return helper()->getArrayCount(r, "bone_data", 0) == 0 && helper()->getArrayCount(r, "bone_data", 5) == 5;
         }},
        {"null member exists, its value does not", R"({"color":null})",
         [](const rapidjson::Value& r) {
             // A key can exist while its value does not: {"color":null} passes checkKeyExists, but
             // its null value fails checkObjectExists.
             return helper()->checkKeyExists(r, "color") &&
                    !helper()->checkObjectExists(helper()->getSubDictionary(r, "color"));
         }},
        {"index 0 of an object", "{}", [](const rapidjson::Value& r) { return !helper()->checkIndexExists(r, 0); }},
        {"index 0 of an empty array", "[]",
         [](const rapidjson::Value& r) { return !helper()->checkIndexExists(r, 0); }},
        {"index 0 of one element", "[1]", [](const rapidjson::Value& r) { return helper()->checkIndexExists(r, 0); }},
        {"string past the end", R"({"config_file_path":["a.png"]})",
         [](const rapidjson::Value& r) {
             // The array has one element, so index 1 is the first one past the end.
             return helper()->getStringValueFromArray(r, "config_file_path", 1, nullptr) == nullptr;
         }},
    };
    for (const Case& c : cases) {
        if (!c.json) {
            EXPECT_TRUE(c.check(nullRoot)) << c.what;
            // Rows without text must not reach parse, which would build a std::string from a null
            // pointer.
            continue;
        }
        const rapidjson::Document doc = parse(c.json);
        EXPECT_TRUE(c.check(doc)) << c.what;
    }
}

// Every getter over every kind of JSON value: the value when the getter
// reads that type, its default otherwise. Nothing asserts, whatever the type.
TEST(JsonDictionaryHelper, EveryGetterOverEveryType) {
    struct Row {
        const char* json;
        // An empty optional means that the getter does not read this type and must return the
        // caller's default.
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<bool> asBool;
        const char* asString;  // null: no string
        int count;             // -1: no array
    };
    // Integers are strict: 3.0 is no int although it is whole, and 2147483648 is one more than an
    // int can hold. Floats take any number and clamp to the float range, so 1e300 becomes FLT_MAX.
    // Numbers are not booleans, nor is the text "7" a number.
    const Row rows[] = {
        {"null", {}, {}, {}, nullptr, -1},
        {"true", {}, {}, true, nullptr, -1},
        {"false", {}, {}, false, nullptr, -1},
        {"0", 0, 0.0f, {}, nullptr, -1},
        {"7", 7, 7.0f, {}, nullptr, -1},
        {"-2147483648", INT_MIN, -2147483648.0f, {}, nullptr, -1},
        {"2147483648", {}, 2147483648.0f, {}, nullptr, -1},
        {"2.5", {}, 2.5f, {}, nullptr, -1},
        {"3.0", {}, 3.0f, {}, nullptr, -1},
        {"1e300", {}, FLT_MAX, {}, nullptr, -1},
        {"-1e300", {}, -FLT_MAX, {}, nullptr, -1},
        {"\"s\"", {}, {}, {}, "s", -1},
        {"\"7\"", {}, {}, {}, "7", -1},
        {"\"\"", {}, {}, {}, "", -1},
        {"[]", {}, {}, {}, nullptr, 0},
        {"[1.5,\"x\",null]", {}, {}, {}, nullptr, 3},
        {"{}", {}, {}, {}, nullptr, -1},
        {"{\"k\":1}", {}, {}, {}, nullptr, -1},
    };
    // Compared by address further down, which proves that the getter returned the caller's own
    // pointer and not an equal text.
    const char* const kDefString = "default";
    for (const Row& row : rows) {
        // Wrapping the row under "v" lets the same value be tested both as a member of doc and,
        // through v, as a root.
        const std::string json = std::string("{\"v\":") + row.json + "}";
        SCOPED_TRACE(json);
        const rapidjson::Document doc = parse(json);
        const rapidjson::Value& v = doc["v"];

        EXPECT_EQ(helper()->getIntValue(doc, "v", 11), row.asInt.value_or(11));
        EXPECT_EQ(helper()->getFloatValue(doc, "v", 11.5f), row.asFloat.value_or(11.5f));
        // Asked with both defaults, because with true alone a stored true would look the same as a
        // default.
        EXPECT_EQ(helper()->getBoolValue(doc, "v", true), row.asBool.value_or(true));
        EXPECT_EQ(helper()->getBoolValue(doc, "v", false), row.asBool.value_or(false));
        const char* s = helper()->getStringValue(doc, "v", kDefString);
        if (row.asString) {
            EXPECT_STREQ(s, row.asString);
        } else {
            EXPECT_EQ(s, kDefString);
        }
        // No row has 99 elements, so 99 can only be the default.
        EXPECT_EQ(helper()->getArrayCount(doc, "v", 99), row.count >= 0 ? row.count : 99);
        // The array found once: itself, or the null value when it is none.
        const rapidjson::Value& array = helper()->getArray(doc, "v");
        // Addresses are compared, so the getter has to return the document's own array, or the one
        // shared null value, and no copy.
        EXPECT_EQ(&array, row.count >= 0 ? &v : &JsonDictionaryHelper::nullValue());
        EXPECT_EQ(helper()->getArraySize(array), row.count >= 0 ? row.count : 0);
        EXPECT_EQ(helper()->getArraySize(v), row.count >= 0 ? row.count : 0);
        // The member comes back whatever its type, a JSON null included. Here that is the
        // document's own null, not the shared one.
        EXPECT_EQ(&helper()->getSubDictionary(doc, "v"), &v);
        EXPECT_EQ(helper()->checkObjectExists(v), std::strcmp(row.json, "null") != 0);
        EXPECT_TRUE(helper()->checkKeyExists(doc, "v"));
        // The last row is the one object that has the key "k"; for the other rows, arrays and
        // scalars among them, the answer must be no.
        EXPECT_EQ(helper()->checkKeyExists(v, "k"), std::strcmp(row.json, "{\"k\":1}") == 0);

        // Element access: only an array has elements, only inside it.
        for (int index : {-1, 0, 1, 2, 3, INT_MAX, INT_MIN}) {
            SCOPED_TRACE(index);
            // For the row of three elements this holds for 0, 1 and 2. Index 3 and the two
            // extremes of int must be turned away without wrapping round into the valid range.
            const bool inside = row.count > 0 && index >= 0 && index < row.count;
            EXPECT_EQ(helper()->checkIndexExists(v, index), inside);
            const rapidjson::Value& byKey = helper()->getSubDictionaryAt(doc, "v", index);
            const rapidjson::Value& byName = helper()->getDictionaryFromArray(doc, "v", index);
            const rapidjson::Value& direct = helper()->getArrayElement(v, index);
            if (inside) {
                // The lookup by key, the one by name and the direct one must all lead to the same
                // element in the document.
                EXPECT_EQ(&byKey, &v[static_cast<rapidjson::SizeType>(index)]);
                EXPECT_EQ(&byName, &byKey);
                EXPECT_EQ(&direct, &byKey);
            } else {
                EXPECT_EQ(&byKey, &JsonDictionaryHelper::nullValue());
                EXPECT_EQ(&byName, &JsonDictionaryHelper::nullValue());
                EXPECT_EQ(&direct, &JsonDictionaryHelper::nullValue());
            }
            const float f = helper()->getFloatValueFromArray(doc, "v", index, -7.0f);
            const char* e = helper()->getStringValueFromArray(doc, "v", index, kDefString);
            // Reading from the array found once answers the same.
            EXPECT_EQ(helper()->getFloatElement(v, index, -7.0f), f);
            EXPECT_EQ(helper()->getStringElement(v, index, kDefString), e);
            // Only the row [1.5,"x",null] has elements, so the branches can name its contents: 1.5
            // is no string, "x" is no float, and the null at index 2 falls through to both
            // defaults.
            if (inside && index == 0) {
                EXPECT_EQ(f, 1.5f);
                EXPECT_EQ(e, kDefString);
            } else if (inside && index == 1) {
                EXPECT_EQ(f, -7.0f);
                EXPECT_STREQ(e, "x");
            } else {
                EXPECT_EQ(f, -7.0f);
                EXPECT_EQ(e, kDefString);
            }
        }

        // The value as a root: a key looked up in anything but an object,
        // and a missing key, give defaults.
        for (const char* key : {"v", "missing", static_cast<const char*>(nullptr)}) {
            // None of the rows is an object with "v" or "missing" in it, so each lookup must miss.
            // The null key has to count as missing too.
            EXPECT_EQ(helper()->getIntValue(v, key, 11), 11);
            EXPECT_EQ(helper()->getFloatValue(v, key, 11.5f), 11.5f);
            EXPECT_EQ(helper()->getBoolValue(v, key, true), true);
            EXPECT_EQ(helper()->getStringValue(v, key, kDefString), kDefString);
            EXPECT_EQ(helper()->getArrayCount(v, key, 99), 99);
            EXPECT_EQ(&helper()->getSubDictionary(v, key), &JsonDictionaryHelper::nullValue());
            EXPECT_EQ(helper()->getFloatValueFromArray(v, key, 0, 1.0f), 1.0f);
            EXPECT_EQ(helper()->getStringValueFromArray(v, key, 0, kDefString), kDefString);
            EXPECT_FALSE(helper()->checkKeyExists(v, key));
        }
    }
    // Runs after all rows, so a getter that had written into the shared null value would be
    // noticed.
    EXPECT_TRUE(JsonDictionaryHelper::nullValue().IsNull());
}

TEST(JsonParse, ReadsExactlyTheGivenBytes) {
    // No terminator after the text, and bytes after it that do not parse.
    const char bytes[] = {'{', '"', 'a', '"', ':', '1', '}', 'x', 'y'};
    rapidjson::Document doc;
    // Seven bytes end at the closing brace. Had the parser looked for a terminator, it would have
    // run on into "xy" and failed.
    ASSERT_TRUE(parseJsonText(doc, bytes, 7));
    EXPECT_EQ(helper()->getIntValue(doc, "a", 0), 1);
    // All nine bytes include the "xy", and text after the root value is an error.
    EXPECT_FALSE(parseJsonText(doc, bytes, sizeof(bytes)));
    // The document held {"a":1} from the first call, so a failed parse has to clear the old
    // content as well.
    EXPECT_TRUE(doc.IsNull());
}

TEST(JsonParse, BrokenTextLeavesNull) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\\u12\""}) {
        rapidjson::Document doc;
        EXPECT_FALSE(parseJsonText(doc, text, std::strlen(text))) << text;
        EXPECT_TRUE(doc.IsNull()) << text;
        // A caller that ignores the failure still gets defaults, since the getters accept the null
        // root.
        EXPECT_EQ(helper()->getIntValue(doc, "a", 3), 3) << text;
    }
    rapidjson::Document doc;
    // A null pointer is refused even when the length claims four bytes.
    EXPECT_FALSE(parseJsonText(doc, nullptr, 4));
}

// Nesting costs heap, not stack: a hundred thousand levels parse and free.
TEST(JsonParse, DeepNestingParsesWithoutRecursion) {
    const std::string deep = editorfixtures::JsonTextWriter::deepArrays(100000);
    rapidjson::Document doc;
    EXPECT_TRUE(parseJsonText(doc, deep.data(), deep.size()));
    // The root is an array, so looking up a key in it gives the default, 4, and does not assert.
    EXPECT_EQ(helper()->getArrayCount(doc, "k", 4), 4);
    EXPECT_TRUE(helper()->checkIndexExists(doc, 0));
    // The first 100000 characters are the opening brackets, so the parser reaches full depth and
    // then runs out of text.
    const std::string open = deep.substr(0, 100000);
    // The same document is used again, so the failed parse also has to replace the deep tree it
    // holds.
    EXPECT_FALSE(parseJsonText(doc, open.data(), open.size()));
}
