/*
 * Serialises a FixtureValue tree to compact JSON by walking it depth first and appending to one
 * shared string. writeValue chooses the form by node type and calls itself for children, so its
 * stack use grows with the depth of the tree; strings and member names both go through
 * writeString.
 */
#include "tools/editor-fixtures/JsonTextWriter.h"

#include <cstdio>

namespace editorfixtures {

namespace {

void writeString(const std::string& text, std::string& out) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void writeValue(const FixtureValue& value, std::string& out) {
    switch (value.type()) {
        case FixtureValue::kNull:
            out += "null";
            break;
        case FixtureValue::kFalse:
            out += "false";
            break;
        case FixtureValue::kTrue:
            out += "true";
            break;
        case FixtureValue::kNumber:
            // The stored digits are copied without quotes or reformatting, so the output keeps the
            // precision the value was made with.
            out += value.text();
            break;
        case FixtureValue::kString:
            writeString(value.text(), out);
            break;
        case FixtureValue::kArray: {
            out += '[';
            bool first = true;
            for (const FixtureValue& element : value.elements()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                writeValue(element, out);
            }
            out += ']';
            break;
        }
        case FixtureValue::kObject: {
            out += '{';
            bool first = true;
            for (const auto& member : value.members()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                writeString(member.first, out);
                out += ':';
                writeValue(member.second, out);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string JsonTextWriter::write(const FixtureValue& value) {
    std::string out;
    writeValue(value, out);
    return out;
}

// Built from two runs of brackets without recursion, so large depths cost memory, not stack. Depth
// 3 gives "[[[]]]"; depth 0 gives empty text.
std::string JsonTextWriter::deepArrays(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace editorfixtures
