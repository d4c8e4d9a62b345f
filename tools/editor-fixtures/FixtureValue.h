#pragma once

#include <string>
#include <utility>
#include <vector>

namespace editorfixtures {

// A JSON-like value of a fixture tree: null, false, true, object (members in
// the order they were set), array, string or number. Numbers keep the exact
// text they are written with, so every writer emits the same digits.
class FixtureValue {
public:
    // The JSON type numbers, which the binary editor file uses too.
    enum Type { kNull = 0, kFalse = 1, kTrue = 2, kObject = 3, kArray = 4, kString = 5, kNumber = 6 };

    FixtureValue() : m_type(kNull), m_text("null") {}

    static FixtureValue null() { return FixtureValue(); }
    static FixtureValue boolean(bool value);
    // Whole numbers as integer text, others as the shortest text that reads
    // back as the same double.
    static FixtureValue number(double value);
    static FixtureValue integer(long long value);
    // A number written exactly as given (for texts a decoder must cope with).
    static FixtureValue numberText(const std::string& text);
    static FixtureValue string(const std::string& text);
    static FixtureValue array();
    static FixtureValue object();

    // Appends to an array.
    FixtureValue& add(const FixtureValue& element);
    // Appends a member to an object (a second set of a name appends again:
    // the writers keep duplicate names as they are).
    FixtureValue& set(const std::string& key, const FixtureValue& value);

    Type type() const { return m_type; }
    bool isBool() const { return m_type == kFalse || m_type == kTrue; }
    // The scalar text: a string's characters, a number's digits, "1"/"0" for
    // booleans as binary files store them, "null".
    const std::string& text() const { return m_text; }
    const std::vector<FixtureValue>& elements() const { return m_elements; }
    const std::vector<std::pair<std::string, FixtureValue>>& members() const { return m_members; }
    // The member's value; null when absent.
    const FixtureValue* find(const std::string& key) const;
    // Removes every member of the name.
    FixtureValue& erase(const std::string& key);

private:
    Type m_type;
    std::string m_text;
    std::vector<FixtureValue> m_elements;
    std::vector<std::pair<std::string, FixtureValue>> m_members;
};

// Shorthands for building trees in tests.
FixtureValue num(double value);
FixtureValue str(const std::string& text);

}  // namespace editorfixtures
