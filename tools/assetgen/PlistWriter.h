#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// A property-list value: a dictionary whose keys keep the order they were
// set in, an array, a string, an integer, a real or a boolean.
class PlistValue {
public:
    enum Kind { kDict, kArray, kString, kInteger, kReal, kBool };

    static PlistValue dict() { return PlistValue(kDict); }
    static PlistValue array() { return PlistValue(kArray); }
    static PlistValue string(const std::string& s);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue boolean(bool v);

    // Dictionary entries; setting a key again replaces its value in place.
    PlistValue& set(const std::string& key, PlistValue value);
    // Array items.
    PlistValue& push(PlistValue value);

    Kind kind() const { return m_kind; }
    const std::string& text() const { return m_text; }
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return m_entries; }

private:
    explicit PlistValue(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::string m_text;  // the scalar's text as written
    std::vector<std::pair<std::string, PlistValue>> m_entries;  // keys empty for array items
};

// Writes XML property lists: the Apple document type, tab indentation, keys
// in the order they were set, numbers in a fixed textual form.
class PlistWriter {
public:
    static std::string toXml(const PlistValue& root);
    // Throws AssetError when the file cannot be written.
    static void write(const PlistValue& root, const std::string& path);
};

}  // namespace assetgen
