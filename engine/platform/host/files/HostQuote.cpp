#include "engine/platform/host/files/HostQuote.h"

#include <cstdio>

namespace wick {

namespace {

// The length of the well-formed UTF-8 character at text[0] (at most the
// bytes left), or 0 when the bytes there are not one: a stray continuation
// byte, an overlong form, a surrogate or a code point past U+10FFFF.
size_t utf8Length(const unsigned char* text, size_t left, unsigned long* codePoint) {
    const unsigned char lead = text[0];
    size_t length = 0;
    unsigned long value = 0;
    unsigned long lowest = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (length > left) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

void appendEscaped(std::string* out, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof(escaped), "\\x%02X", bytes[i]);
        *out += escaped;
    }
}

// A character a terminal obeys rather than shows, or that makes it show
// the rest of the line in another order or on another line.
bool isControl(unsigned long c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The one escaping of every value shown: appends text as shown, cut before
// the character that would take it past shownBytes; the bytes taken.
size_t appendShown(std::string* out, const std::string& text, size_t shownBytes, bool quoting) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        unsigned long codePoint = 0;
        const size_t length = utf8Length(bytes + i, text.size() - i, &codePoint);
        const size_t taken = length == 0 ? 1 : length;
        // Cut before a character that would pass the bound, never inside it.
        if (i + taken > shownBytes) {
            break;
        }
        if (length == 0 || isControl(codePoint)) {
            appendEscaped(out, bytes + i, taken);
        } else if (quoting && (codePoint == '"' || codePoint == '\\')) {
            *out += '\\';
            *out += static_cast<char>(codePoint);
        } else {
            out->append(text, i, taken);
        }
        i += taken;
    }
    return i;
}

}  // namespace

std::string HostQuote::quoted(const std::string& value, size_t shownBytes) {
    std::string out = "\"";
    if (appendShown(&out, value, shownBytes, true) < value.size()) {
        out += "...\" (" + std::to_string(value.size()) + " bytes)";
    } else {
        out += "\"";
    }
    return out;
}

std::string HostQuote::line(const std::string& text, size_t shownBytes) {
    std::string out;
    if (appendShown(&out, text, shownBytes, false) < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

std::string HostQuote::quotedPath(const std::string& path) {
    if (path.size() <= kPathBytes) {
        return quoted(path, kPathBytes);
    }
    // The first folder boundary that leaves room for "..." before it.
    const size_t name = path.rfind('/');
    size_t cut = path.find('/', path.size() - (kPathBytes - 3));
    if (cut == std::string::npos || name == std::string::npos || cut > name) {
        cut = name == std::string::npos ? 0 : name;
    }
    return quoted("..." + path.substr(cut), kPathBytes);
}

}  // namespace wick
