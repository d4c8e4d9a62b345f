/*
 * Builds a tree of property-list values and turns it into XML text. Scalars are converted to text
 * when created, while dictionaries and arrays share one list of key and value pairs, in which
 * array items have empty keys. Output walks that tree recursively, keeping insertion order, and
 * appends to a single string.
 */
#include "tools/assetgen/PlistWriter.h"

#include <cstdio>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/TextFile.h"

namespace assetgen {

// The text is kept raw and escaped on output; escaping it beforehand would turn & into &amp;amp;.
PlistValue PlistValue::string(const std::string& s) {
    PlistValue v(kString);
    v.m_text = s;
    return v;
}

PlistValue PlistValue::integer(long long value) {
    PlistValue v(kInteger);
    v.m_text = std::to_string(value);
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v(kReal);
    char buf[64];
    // Nine significant digits without trailing zeros: 0.5 stays 0.5, and 1234567890 becomes
    // 1.23456789e+09.
    std::snprintf(buf, sizeof(buf), "%.9g", value);
    v.m_text = buf;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v(kBool);
    // This text doubles as the element name, since booleans are written as an empty tag.
    v.m_text = value ? "true" : "false";
    return v;
}

// A repeated key replaces the value but keeps its original position. The returned reference points
// into the entries, so a nested container can be filled in place; don't hold it across later
// additions to the same parent.
PlistValue& PlistValue::set(const std::string& key, PlistValue value) {
    for (auto& e : m_entries) {
        if (e.first == key) {
            e.second = std::move(value);
            return e.second;
        }
    }
    m_entries.emplace_back(key, std::move(value));
    return m_entries.back().second;
}

PlistValue& PlistValue::push(PlistValue value) {
    m_entries.emplace_back(std::string(), std::move(value));
    return m_entries.back().second;
}

namespace {

// Quotes can stay as they are because the result is used only as element content, not in
// attributes.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Depth is the number of leading tabs; values sit one level deeper than their container, level
// with their keys.
void emit(const PlistValue& v, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth), '\t');
    switch (v.kind()) {
        case PlistValue::kDict:
            out += indent + "<dict>\n";
            for (const auto& e : v.entries()) {
                out += indent + "\t<key>" + escaped(e.first) + "</key>\n";
                emit(e.second, depth + 1, out);
            }
            out += indent + "</dict>\n";
            break;
        case PlistValue::kArray:
            out += indent + "<array>\n";
            for (const auto& e : v.entries()) {
                emit(e.second, depth + 1, out);
            }
            out += indent + "</array>\n";
            break;
        case PlistValue::kString: out += indent + "<string>" + escaped(v.text()) + "</string>\n"; break;
        case PlistValue::kInteger: out += indent + "<integer>" + v.text() + "</integer>\n"; break;
        case PlistValue::kReal: out += indent + "<real>" + v.text() + "</real>\n"; break;
        case PlistValue::kBool: out += indent + "<" + v.text() + "/>\n"; break;
    }
}

}  // namespace

std::string PlistWriter::toXml(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    emit(root, 0, out);
    out += "</plist>\n";
    return out;
}

void PlistWriter::write(const PlistValue& root, const std::string& path) {
    TextFile::write(toXml(root), path);
}

}  // namespace assetgen
