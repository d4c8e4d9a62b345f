/*
 * Turns a map of typed values into checksummed text and back, and moves that text to and from
 * disk. Saving runs from serialize, which escapes keys and texts and adds the end line, to an
 * atomic write. Loading runs from a size-bounded read to parse, which hands each record line to
 * parseRecord and accepts the whole only if it can rebuild the end line byte for byte. Records
 * taken before a bad line stay in the caller's map, so kDamaged can still come with values. Both
 * directions must agree on the header, the escaping and the end-line format.
 */
#include "engine/files/WKUserDefaultFile.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFileFaults.h"
#include "engine/platform/host/files/HostFiles.h"

namespace wick {

// Compared by exact length and bytes: after any change here, files saved before would parse as
// kDamaged and give no values.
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

// Only the member that type selects is compared, so a bool false and an integer 0 are unequal.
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

// Whether a byte is escaped: the bytes up to space, "%" and DEL.
static bool needsEscape(unsigned char c) {
    // The unsigned parameter lets bytes from 0x80 up, such as those of UTF-8 text, pass unescaped;
    // as negative chars they would all fall under the first test. "%" must be escaped for unescape
    // to tell a literal one from a mark.
    return c <= 0x20 || c == '%' || c == 0x7F;
}

// Copies the runs of plain bytes whole; only the bytes between them are
// escaped one by one.
static void escapeInto(std::string& out, const char* text, size_t size) {
    static const char* hex = "0123456789ABCDEF";
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && !needsEscape(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        out.append(text + start, end - start);
        if (end == size) {
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[end]);
        // The high half of the byte comes first: a line break, 0x0A, becomes "%0A", and "a b"
        // becomes "a%20b".
        const char escaped[3] = {'%', hex[c >> 4], hex[c & 0xF]};
        out.append(escaped, 3);
        start = end + 1;
    }
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The field from first to last, unescaped: the runs between "%" are copied
// whole.
static bool unescape(const char* field, size_t size, std::string* out) {
    out->clear();
    size_t start = 0;
    while (start < size) {
        const void* mark = std::memchr(field + start, '%', size - start);
        const size_t end = mark ? static_cast<size_t>(static_cast<const char*>(mark) - field) : size;
        out->append(field + start, end - start);
        if (end == size) {
            break;
        }
        // Both digits must lie inside the field: in "a%4" the mark is at 1 and the size is 3, so 3
        // >= 3 fails it. On failure *out keeps what was decoded so far.
        if (end + 2 >= size) {
            return false;
        }
        const int hi = hexValue(field[end + 1]);
        const int lo = hexValue(field[end + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        // A decoded byte is not scanned again, so "%2525" gives "%25", not "%".
        out->push_back(static_cast<char>((hi << 4) | lo));
        start = end + 3;
    }
    return true;
}

static bool parseInt(const std::string& text, int* out) {
    size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
    // Eleven characters is the length of "-2147483648", and the limit also keeps strtoll from
    // overflowing. Empty text, a lone "-" and a leading "+" are refused; leading zeros pass.
    if (digits >= text.size() || text.size() > 11 ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Needed before the narrowing cast: "2147483648" passes the length test with ten digits but
    // does not fit an int.
    if (v < INT_MIN || v > INT_MAX) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

static bool parseRecord(const char* line, size_t size, std::string* key, WKUserDefaultValue* value) {
    // The shortest record, "s  ", is an empty key holding the empty text.
    if (size < 3 || line[1] != ' ') {
        return false;
    }
    const void* space = std::memchr(line + 2, ' ', size - 2);
    if (!space) {
        return false;
    }
    // In "i lives 3" the second space is at 7, so the key field is 7 - 2 = 5 bytes and the value
    // field 9 - 7 - 1 = 1.
    const size_t keyEnd = static_cast<size_t>(static_cast<const char*>(space) - line);
    const char* valueField = line + keyEnd + 1;
    const size_t valueSize = size - keyEnd - 1;
    // A further space means a malformed record, since escaped fields hold none. An empty value
    // field gets past this and is then accepted for a text only.
    if (std::memchr(valueField, ' ', valueSize) || !unescape(line + 2, keyEnd - 2, key)) {
        return false;
    }
    switch (line[0]) {
        case 'b':
            if (valueSize != 1 || (valueField[0] != '0' && valueField[0] != '1')) {
                return false;
            }
            *value = WKUserDefaultValue::makeBool(valueField[0] == '1');
            return true;
        case 'i': {
            int v = 0;
            if (!parseInt(std::string(valueField, valueSize), &v)) {
                return false;
            }
            *value = WKUserDefaultValue::makeInteger(v);
            return true;
        }
        case 's': {
            // Filled in place so the text is decoded straight into its final string; the other
            // members are reset to match what makeString gives.
            value->type = WKUserDefaultValue::kString;
            value->boolean = false;
            value->integer = 0;
            return unescape(valueField, valueSize, &value->text);
        }
        default:
            return false;
    }
}

static unsigned long checksum(const char* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, which a size_t may exceed. Feeding pieces of at most 1
        // GiB and passing the running crc on gives the same result as one pass.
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
        const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(nl) - data);
        const char* line = data + pos;
        const size_t lineSize = lineEnd - pos;
        // Kept because pos moves on below: the checksum covers the bytes up to the end line, not
        // the line itself.
        const size_t lineStart = pos;
        pos = lineEnd + 1;
        if (first) {
            if (lineSize != std::strlen(kHeader) || std::memcmp(line, kHeader, lineSize) != 0) {
                return kDamaged;
            }
            first = false;
            continue;
        }
        // Cannot swallow a record, whose second byte is a space.
        if (lineSize >= 4 && std::memcmp(line, "end ", 4) == 0) {
            char expected[64];
            const int length =
                std::snprintf(expected, sizeof(expected), "end %lu %08lx", records, checksum(data, lineStart));
            // The exact comparison also refuses uppercase hex or a padded count, and nothing may
            // follow the end line. The count is of record lines, so a repeated key counts twice
            // though its later value replaces the earlier.
            return (static_cast<size_t>(length) == lineSize && std::memcmp(line, expected, lineSize) == 0 &&
                    pos == size)
                       ? kWhole
                       : kDamaged;
        }
        std::string key;
        WKUserDefaultValue value;
        if (!parseRecord(line, lineSize, &key, &value)) {
            return kDamaged;
        }
        (*values)[key] = std::move(value);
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
    if (HostFileFaults::fail(HostFileFaults::kRead)) {
        if (error) {
            *error = errno;
        }
        return kUnreadable;
    }
    unsigned char* data = HostFiles::readRegularFile(path.c_str(), &size, &reason, kLargestFile);
    // Tested before the general failure below, which would report it as kUnreadable.
    if (!data && reason == EFBIG) {
        return kTooLarge;
    }
    // Only a file that is not there is missing: one that is there but will
    // not open must never be taken for a fresh start and saved over.
    if (!data && reason == ENOENT && !HostFiles::exists(path)) {
        return kMissing;
    }
    // Also catches ENOENT when something still exists at the path.
    if (!data && reason != 0) {
        if (error) {
            *error = reason;
        }
        return kUnreadable;
    }
    Status status = parse(reinterpret_cast<const char*>(data), size, values);
    // The buffer is owned here; parse has copied what it keeps into strings.
    delete[] data;
    return status;
}

std::string WKUserDefaultFile::serialize(const Values& values, size_t* textBytes) {
    // One allocation for the whole file in the common case: every byte
    // escaped at most triples, which the texts of a save almost never are.
    size_t estimate = 64;
    for (const auto& entry : values) {
        // The 16 covers the type letter, two spaces, the line break and an integer of up to 11
        // characters.
        estimate += entry.first.size() + entry.second.text.size() + 16;
    }
    std::string out;
    // The extra eighth is room for escapes, which add two bytes each; past it the string merely
    // grows again.
    out.reserve(estimate + estimate / 8);
    out = kHeader;
    out += '\n';
    size_t texts = 0;
    for (const auto& entry : values) {
        const size_t recordStart = out.size();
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
        escapeInto(out, entry.first.data(), entry.first.size());
        out += ' ';
        switch (value.type) {
            case WKUserDefaultValue::kBool:
                out += value.boolean ? "1" : "0";
                break;
            case WKUserDefaultValue::kInteger:
                out += std::to_string(value.integer);
                break;
            case WKUserDefaultValue::kString:
                escapeInto(out, value.text.data(), value.text.size());
                break;
        }
        out += '\n';
        if (value.type == WKUserDefaultValue::kString) {
            // Counts the whole record as written, escapes included: key "a" with text "b c" gives
            // "s a b%20c" and a line break, 10 bytes.
            texts += out.size() - recordStart;
        }
    }
    if (textBytes) {
        *textBytes = texts;
    }
    char end[64];
    // Computed before the end line is appended, so it covers the same bytes as in parse. Map keys
    // are unique, so the map's size equals the number of record lines; an empty map still makes a
    // whole file.
    std::snprintf(end, sizeof(end), "end %zu %08lx\n", values.size(), checksum(out.data(), out.size()));
    out += end;
    return out;
}

bool WKUserDefaultFile::write(const std::string& path, const Values& values) {
    // No size limit is applied here, while read answers kTooLarge above kLargestFile: the caller
    // has to keep the values within it.
    std::string data = serialize(values);
    // The store's format is the engine's own: it may write the saved data.
    const HostFileWriter::EngineWrite own;
    return HostFileWriter::writeFileAtomically(path, data.data(), data.size());
}

}  // namespace wick
