#include "engine/files/WKUserDefaultFile.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"

namespace wick {

static const char* kHeader = "wick-user-defaults 1";

WKUserDefaultValue WKUserDefaultValue::makeBool(bool v) {
    WKUserDefaultValue value;
    value.type = kBool;
    value.boolean = v;
    return value;
}

WKUserDefaultValue WKUserDefaultValue::makeInteger(int v) {
    WKUserDefaultValue value;
    value.type = kInteger;
    value.integer = v;
    return value;
}

WKUserDefaultValue WKUserDefaultValue::makeString(const std::string& v) {
    WKUserDefaultValue value;
    value.type = kString;
    value.text = v;
    return value;
}

bool WKUserDefaultValue::operator==(const WKUserDefaultValue& other) const {
    if (type != other.type) {
        return false;
    }
    switch (type) {
        case kBool:
            return boolean == other.boolean;
        case kInteger:
            return integer == other.integer;
        case kString:
            return text == other.text;
    }
    return false;
}

static void escapeInto(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static bool unescape(const std::string& field, std::string* out) {
    out->clear();
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c != '%') {
            out->push_back(c);
            continue;
        }
        if (i + 2 >= field.size()) {
            return false;
        }
        int hi = hexValue(field[i + 1]);
        int lo = hexValue(field[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out->push_back(static_cast<char>((hi << 4) | lo));
        i += 2;
    }
    return true;
}

static bool parseInt(const std::string& text, int* out) {
    size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (digits >= text.size() || text.size() > 11 ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < INT_MIN || v > INT_MAX) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

static bool parseRecord(const std::string& line, std::string* key, WKUserDefaultValue* value) {
    // The shortest record, "s  ", is an empty key holding the empty text.
    if (line.size() < 3 || line[1] != ' ') {
        return false;
    }
    size_t keyEnd = line.find(' ', 2);
    if (keyEnd == std::string::npos || line.find(' ', keyEnd + 1) != std::string::npos) {
        return false;
    }
    std::string valueField = line.substr(keyEnd + 1);
    if (!unescape(line.substr(2, keyEnd - 2), key)) {
        return false;
    }
    switch (line[0]) {
        case 'b':
            if (valueField != "0" && valueField != "1") {
                return false;
            }
            *value = WKUserDefaultValue::makeBool(valueField == "1");
            return true;
        case 'i': {
            int v = 0;
            if (!parseInt(valueField, &v)) {
                return false;
            }
            *value = WKUserDefaultValue::makeInteger(v);
            return true;
        }
        case 's': {
            std::string text;
            if (!unescape(valueField, &text)) {
                return false;
            }
            *value = WKUserDefaultValue::makeString(text);
            return true;
        }
        default:
            return false;
    }
}

static unsigned long checksum(const char* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return crc;
}

WKUserDefaultFile::Status WKUserDefaultFile::parse(const char* data, size_t size, Values* values) {
    values->clear();
    if (!data) {
        return kDamaged;
    }
    size_t pos = 0;
    unsigned long records = 0;
    bool first = true;
    while (pos < size) {
        const void* nl = std::memchr(data + pos, '\n', size - pos);
        if (!nl) {
            return kDamaged;  // a cut last line
        }
        size_t lineEnd = static_cast<size_t>(static_cast<const char*>(nl) - data);
        std::string line(data + pos, lineEnd - pos);
        size_t lineStart = pos;
        pos = lineEnd + 1;
        if (first) {
            if (line != kHeader) {
                return kDamaged;
            }
            first = false;
            continue;
        }
        if (line.compare(0, 4, "end ") == 0) {
            char expected[64];
            std::snprintf(expected, sizeof(expected), "end %lu %08lx", records, checksum(data, lineStart));
            return (line == expected && pos == size) ? kWhole : kDamaged;
        }
        std::string key;
        WKUserDefaultValue value;
        if (!parseRecord(line, &key, &value)) {
            return kDamaged;
        }
        (*values)[key] = value;
        ++records;
    }
    return kDamaged;  // no end line
}

WKUserDefaultFile::Status WKUserDefaultFile::read(const std::string& path, Values* values, int* error) {
    values->clear();
    if (error) {
        *error = 0;
    }
    unsigned long size = 0;
    int reason = 0;
    unsigned char* data = HostFiles::readRegularFile(path.c_str(), &size, &reason, kLargestFile);
    if (!data && reason == EFBIG) {
        return kTooLarge;
    }
    // Only a file that is not there is missing: one that is there but will
    // not open must never be taken for a fresh start and saved over.
    if (!data && reason == ENOENT && !HostFiles::exists(path)) {
        return kMissing;
    }
    if (!data && reason != 0) {
        if (error) {
            *error = reason;
        }
        return kUnreadable;
    }
    Status status = parse(reinterpret_cast<const char*>(data), size, values);
    delete[] data;
    return status;
}

std::string WKUserDefaultFile::serialize(const Values& values) {
    std::string out = kHeader;
    out += '\n';
    for (const auto& entry : values) {
        const WKUserDefaultValue& value = entry.second;
        switch (value.type) {
            case WKUserDefaultValue::kBool:
                out += "b ";
                break;
            case WKUserDefaultValue::kInteger:
                out += "i ";
                break;
            case WKUserDefaultValue::kString:
                out += "s ";
                break;
        }
        escapeInto(out, entry.first);
        out += ' ';
        switch (value.type) {
            case WKUserDefaultValue::kBool:
                out += value.boolean ? "1" : "0";
                break;
            case WKUserDefaultValue::kInteger:
                out += std::to_string(value.integer);
                break;
            case WKUserDefaultValue::kString:
                escapeInto(out, value.text);
                break;
        }
        out += '\n';
    }
    char end[64];
    std::snprintf(end, sizeof(end), "end %zu %08lx\n", values.size(), checksum(out.data(), out.size()));
    out += end;
    return out;
}

bool WKUserDefaultFile::write(const std::string& path, const Values& values) {
    std::string data = serialize(values);
    return HostFileWriter::writeFileAtomically(path, data.data(), data.size());
}

}  // namespace wick
