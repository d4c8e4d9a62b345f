/*
 * Converts XML property lists to engine containers and back. Reading goes from file bytes through
 * a tinyxml2 document to a recursive walk over its value elements, in which numbers and booleans
 * become strings; the caller owns the result. A malformed element sets a flag shared by the whole
 * walk, and each level then releases what it has built, so a list is read whole or not at all.
 * Writing walks the containers the other way and hands the finished text to an atomic file write.
 */
#include "engine/files/WKPropertyList.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"

namespace wick {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLPrinter;

namespace {

// Every text child of an element, in order (entities already replaced).
std::string elementText(const XMLElement* e) {
    std::string text;
    // Only direct text children count: a comment in the middle is skipped, so "a", a comment and
    // "b" give "ab", and text inside nested elements is not gathered.
    for (const XMLNode* n = e->FirstChild(); n; n = n->NextSibling()) {
        if (n->ToText()) {
            text += n->Value();
        }
    }
    return text;
}

// Numbers need this because the document is parsed with its whitespace preserved. Text of nothing
// but whitespace gives "".
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// Takes an optional sign and decimal digits, from the lowest signed 64-bit value to the highest
// unsigned one, and writes the number back in its plain form: "+007" becomes "7". On false, out is
// left untouched.
bool integerText(const std::string& raw, std::string* out) {
    std::string s = trimmed(raw);
    if (s.empty()) {
        return false;
    }
    size_t digits = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A lone sign is refused by the first test, since digits is then 1 and so is the size.
    if (digits >= s.size() || s.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    char buf[32];
    // strtoll sets errno on overflow but never clears it, so an older ERANGE would be mistaken for
    // one from this call.
    errno = 0;
    long long v = std::strtoll(s.c_str(), nullptr, 10);
    // 18446744073709551615 does not fit the signed type and gets a second, unsigned pass. Negative
    // text must be turned away before that, because strtoull accepts a minus sign and wraps the
    // value round to a positive one.
    if (errno == ERANGE) {
        // Property lists also carry unsigned 64-bit values.
        if (s[0] == '-') {
            return false;
        }
        errno = 0;
        unsigned long long u = std::strtoull(s.c_str(), nullptr, 10);
        if (errno == ERANGE) {
            return false;
        }
        std::snprintf(buf, sizeof(buf), "%llu", u);
    } else {
        std::snprintf(buf, sizeof(buf), "%lld", v);
    }
    *out = buf;
    return true;
}

// "d.ddde+X" written out as plain decimal digits; a text without an
// exponent comes back as it is.
std::string plainDecimal(const std::string& text) {
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos) {
        return text;
    }
    std::string mantissa = text.substr(0, e);
    const int exponent = std::atoi(text.c_str() + e + 1);
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    // The sign is set aside so that it is not counted among the digits before the point; it goes
    // back on at the end.
    if (negative) {
        mantissa.erase(0, 1);
    }
    const size_t dot = mantissa.find('.');
    const int wholeDigits = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') {
            digits += c;
        }
    }
    // For "1.5e+03" the digits are "15" and point is 1 + 3 = 4, so two zeros are appended: "1500".
    // For "2.5e-05" point is 1 - 5 = -4, so four zeros go in front: "0.000025".
    const int point = wholeDigits + exponent;  // where the point falls in digits
    std::string plain;
    if (point <= 0) {
        plain = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        plain = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        // The point falls among the digits: "1.25e+01" has point 2 and gives "12.5".
        plain = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    return negative ? "-" + plain : plain;
}

bool realText(const std::string& raw, std::string* out) {
    std::string s = trimmed(raw);
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The number must use up the whole trimmed text, so "1.5x" is refused rather than read as 1.5.
    if (end != s.c_str() + s.size()) {
        return false;
    }
    // The shortest text that reads back to the same double, in plain decimal
    // notation: readers convert it with atoi as well as atof, and atoi of
    // "1e+01" would give 1 for a whole number like a particle file's count.
    char buf[40];
    // Seventeen significant digits are enough for any finite double, so the loop finds a match by
    // then: 0.1 stops at precision 1 instead of printing its long binary expansion. NaN never
    // equals itself, so it runs through every round and keeps the last text.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof(buf), "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) {
            break;
        }
    }
    *out = std::isfinite(v) ? plainDecimal(buf) : buf;
    return true;
}

// A new object for one value element; null with *bad unset for a value that
// is left out, null with *bad set for a malformed one.
WKObject* newObjectForElement(const XMLElement* e, bool* bad);

// Walks the children in pairs, a key element followed by its value. Any failure, here or deeper
// down, releases the partly filled dictionary and returns null with *bad set.
WKDictionary* newDictionaryForElement(const XMLElement* e, bool* bad) {
    WKDictionary* dict = new WKDictionary();
    for (const XMLElement* key = e->FirstChildElement(); key; key = key->NextSiblingElement()) {
        const XMLElement* value = key->NextSiblingElement();
        // A value without a key before it, or a last key without a value, makes the whole list
        // malformed.
        if (std::strcmp(key->Name(), "key") != 0 || !value) {
            *bad = true;
            break;
        }
        WKObject* object = newObjectForElement(value, bad);
        if (*bad) {
            break;
        }
        // A value of a kind that is left out takes its key with it; the other entries stay.
        if (object) {
            dict->setObject(object, elementText(key));
            // Releasing has to follow storing: until then this function's own reference keeps the
            // object alive.
            object->release();
        }
        // Moves on to the value, so that the loop's own step lands on the next key.
        key = value;
    }
    if (*bad) {
        dict->release();
        return nullptr;
    }
    return dict;
}

WKArray* newArrayForElement(const XMLElement* e, bool* bad) {
    WKArray* array = new WKArray();
    for (const XMLElement* item = e->FirstChildElement(); item; item = item->NextSiblingElement()) {
        WKObject* object = newObjectForElement(item, bad);
        if (*bad) {
            array->release();
            return nullptr;
        }
        // Items that are left out leave no gap: a string, a date and a string give an array of
        // two, and the second string has index 1.
        if (object) {
            array->addObject(object);
            object->release();
        }
    }
    return array;
}

WKObject* newObjectForElement(const XMLElement* e, bool* bad) {
    const char* name = e->Name();
    std::string text;
    if (std::strcmp(name, "dict") == 0) {
        return newDictionaryForElement(e, bad);
    }
    if (std::strcmp(name, "array") == 0) {
        return newArrayForElement(e, bad);
    }
    if (std::strcmp(name, "string") == 0) {
        return new WKString(elementText(e));
    }
    if (std::strcmp(name, "integer") == 0) {
        // An empty or unreadable number fails the whole list, unlike an unknown element, which is
        // merely left out.
        if (!integerText(elementText(e), &text)) {
            *bad = true;
            return nullptr;
        }
        return new WKString(text);
    }
    if (std::strcmp(name, "real") == 0) {
        if (!realText(elementText(e), &text)) {
            *bad = true;
            return nullptr;
        }
        return new WKString(text);
    }
    if (std::strcmp(name, "true") == 0) {
        // Booleans become digits, so code that converts values with atoi gets 1 or 0.
        return new WKString("1");
    }
    if (std::strcmp(name, "false") == 0) {
        return new WKString("0");
    }
    return nullptr;  // date, data and the unknown
}

void writeObject(XMLPrinter& printer, WKObject* object);

void writeDictionary(XMLPrinter& printer, WKDictionary* dict) {
    printer.OpenElement("dict");
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(dict, element) {
        WKObject* value = element->getObject();
        // The kind is tested before the key is written, because writeObject emits nothing for
        // other kinds, and a key left without its value would make the reader refuse the list.
        if (dynamic_cast<WKDictionary*>(value) || dynamic_cast<WKArray*>(value) ||
            dynamic_cast<WKString*>(value)) {
            printer.OpenElement("key");
            printer.PushText(element->getStrKey());
            printer.CloseElement();
            writeObject(printer, value);
        }
    }
    printer.CloseElement();
}

void writeObject(XMLPrinter& printer, WKObject* object) {
    if (WKDictionary* dict = dynamic_cast<WKDictionary*>(object)) {
        writeDictionary(printer, dict);
    } else if (WKArray* array = dynamic_cast<WKArray*>(object)) {
        printer.OpenElement("array");
        for (unsigned int i = 0; i < array->count(); ++i) {
            WKObject* item = array->objectAtIndex(i);
            if (!item) {
                break;
            }
            writeObject(printer, item);
        }
        printer.CloseElement();
    } else if (WKString* str = dynamic_cast<WKString*>(object)) {
        // Numbers were turned into strings on reading, so an integer 5 that is read and written
        // again comes out as a string element holding "5".
        printer.OpenElement("string");
        printer.PushText(str->getCString());
        printer.CloseElement();
    }
}

}  // namespace

WKObject* WKPropertyList::newObjectWithData(const char* data, size_t size) {
    if (!data || size == 0) {
        return nullptr;
    }
    // Entities are replaced and whitespace is kept, so the spacing and line breaks within a string
    // value survive.
    XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        return nullptr;
    }
    const XMLElement* root = doc.RootElement();
    if (!root) {
        return nullptr;
    }
    // The value sits inside <plist>; a bare top-level value is taken too.
    const XMLElement* top = std::strcmp(root->Name(), "plist") == 0 ? root->FirstChildElement() : root;
    if (!top) {
        return nullptr;
    }
    // One flag serves the whole recursion. It separates a malformed list from a top value of a
    // kind that is left out, though both give null here.
    bool bad = false;
    WKObject* object = newObjectForElement(top, &bad);
    return bad ? nullptr : object;
}

// The file's top value, or null with the reason when reason is given.
static WKObject* newObjectWithContentsOfFile(const std::string& fullPath, std::string* reason) {
    unsigned long size = 0;
    int error = 0;
    unsigned char* data = HostFiles::readRegularFile(fullPath.c_str(), &size, &error);
    WKObject* object = WKPropertyList::newObjectWithData(reinterpret_cast<const char*>(data), size);
    // Noted before the buffer is freed, since the reason below depends on it: no buffer means the
    // file could not be read, a buffer of size 0 means it was empty.
    const bool read = data != nullptr;
    delete[] data;
    if (!object && reason) {
        if (!read) {
            *reason = WKFileUtils::whatIsAt(fullPath, error);
        } else if (size == 0) {
            *reason = "the file is empty";
        } else {
            *reason = "not a property list";
        }
    }
    return object;
}

// The file's root when it is a T (the caller owns it); null, with the root
// released, for a root of any other kind.
template <typename T>
static T* rootOfKind(WKObject* object, std::string* reason) {
    T* root = dynamic_cast<T*>(object);
    // With no object the earlier step has already given its reason, which must not be overwritten;
    // only a root of the wrong kind is released and reported here.
    if (!root && object) {
        object->release();
        if (reason) {
            *reason = "its top value is of another kind";
        }
    }
    return root;
}

WKDictionary* WKPropertyList::newDictionaryWithContentsOfFile(const std::string& fullPath, std::string* reason) {
    return rootOfKind<WKDictionary>(newObjectWithContentsOfFile(fullPath, reason), reason);
}

WKArray* WKPropertyList::newArrayWithContentsOfFile(const std::string& fullPath, std::string* reason) {
    return rootOfKind<WKArray>(newObjectWithContentsOfFile(fullPath, reason), reason);
}

std::string WKPropertyList::xmlForDictionary(WKDictionary* dict) {
    XMLPrinter printer;
    printer.PushHeader(false, true);
    printer.PushUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    // A null dictionary still gets an empty dict element, so the text reads back as an empty
    // dictionary instead of being refused for having no value.
    if (dict) {
        writeDictionary(printer, dict);
    } else {
        printer.OpenElement("dict");
        printer.CloseElement();
    }
    printer.CloseElement();
    // CStrSize counts the terminating null, which must not end up in the file.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

// The XML is built completely in memory before the file is touched; the writer's result is passed
// on as it is.
bool WKPropertyList::writeDictionaryToFile(WKDictionary* dict, const std::string& fullPath) {
    std::string xml = xmlForDictionary(dict);
    return HostFileWriter::writeFileAtomically(fullPath, xml.data(), xml.size());
}

}  // namespace wick
