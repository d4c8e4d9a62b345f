#pragma once

#include <cstddef>
#include <string>

namespace wick {

class WKArray;
class WKDictionary;
class WKObject;

// XML property lists to engine containers and back.
//
// Reading: dict -> WKDictionary (keys in file order), array -> WKArray,
// string -> WKString, and every number as a WKString of its plain text:
// integers in decimal digits ("007" gives "7"), reals in the shortest
// decimal form that reads back to the same double ("1.50" gives "1.5"),
// true and false as "1" and "0". Dates, data and unknown elements are left
// out. A document that is not well-formed XML, a dict whose entries are not
// key/value pairs, or a number that is not a number makes the whole read
// fail. Binary property lists are not read.
//
// Writing: WKDictionary, WKArray (up to its first null) and WKString become
// dict, array and string; every other object is left out.
//
// Returned containers are new, owned by the caller and not autoreleased.
class WKPropertyList {
public:
    // Null unless the file's top value is a dict (an array); then reason,
    // when given, says why ("nothing is at \"/res/a.plist\"", "not a
    // property list", ...: WKFileUtils::whatIsAt for a file that did not
    // open).
    static WKDictionary* newDictionaryWithContentsOfFile(const std::string& fullPath, std::string* reason = nullptr);
    static WKArray* newArrayWithContentsOfFile(const std::string& fullPath, std::string* reason = nullptr);
    // The top value of a document in memory (a WKDictionary, WKArray or
    // WKString), or null.
    static WKObject* newObjectWithData(const char* data, size_t size);

    // The XML text of a dictionary (null: an empty one).
    static std::string xmlForDictionary(WKDictionary* dict);
    // Writes that text atomically; false when the file could not be written.
    static bool writeDictionaryToFile(WKDictionary* dict, const std::string& fullPath);
};

}  // namespace wick
