#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace wick {

// One typed value of the user defaults.
struct WKUserDefaultValue {
    enum Type { kBool, kInteger, kString };

    Type type = kString;
    bool boolean = false;
    int integer = 0;
    std::string text;

    static WKUserDefaultValue makeBool(bool v);
    static WKUserDefaultValue makeInteger(int v);
    static WKUserDefaultValue makeString(const std::string& v);
    bool operator==(const WKUserDefaultValue& other) const;
};

// The file the user defaults live in: a line-oriented text file
//
//   wick-user-defaults 1
//   b <key> 0|1
//   i <key> <decimal 32-bit integer>
//   s <key> <text>
//   end <number of records> <crc32 of everything before this line, 8 hex digits>
//
// with keys and texts percent-escaped (bytes up to space, "%" and DEL become
// %XX) so that every field is free of spaces and line breaks. A file is whole
// only with its end line, matching count and checksum; anything else is
// damaged, and the well-formed records before the first bad line are what
// can still be given.
class WKUserDefaultFile {
public:
    typedef std::map<std::string, WKUserDefaultValue> Values;

    // kUnreadable: something is there but could not be opened or read (its
    // permissions, an input error); nothing of it is known. kTooLarge: a
    // file of more than kLargestFile bytes, which is not read at all (the
    // store holds a few hundred bytes: one that large is damaged).
    enum Status { kMissing, kWhole, kDamaged, kUnreadable, kTooLarge };

    // The largest file read, in bytes (16 MiB, as a script).
    static constexpr unsigned long long kLargestFile = 16ull * 1024 * 1024;
    // The most the text records may take of it: the rest is kept for
    // numbers and switches, so a text never takes their room.
    static constexpr unsigned long long kLargestText = kLargestFile - 64ull * 1024;

    // Reads the file at path into *values (emptied first). For kUnreadable,
    // *error (when given) gets the system's error number.
    static Status read(const std::string& path, Values* values, int* error = nullptr);
    static Status parse(const char* data, size_t size, Values* values);

    // The file's bytes; *textBytes (when given) gets how many of them the
    // text records take.
    static std::string serialize(const Values& values, size_t* textBytes = nullptr);
    // Written atomically: the old file or the new one, whole, survives a crash.
    static bool write(const std::string& path, const Values& values);
};

}  // namespace wick
