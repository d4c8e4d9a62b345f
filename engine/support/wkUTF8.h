#pragma once

#include <string>
#include <vector>

namespace wick {

// UTF-8 validation and conversion to UTF-16 / UTF-32, and the small UTF-16
// helpers used for line breaking. Well-formed UTF-8 is exactly the Unicode
// Standard's table: overlong forms, encoded surrogates and code points above
// U+10FFFF are ill-formed. No function reads before its start pointer or at
// or past its end pointer.

typedef unsigned int UTF32;
typedef unsigned short UTF16;
typedef unsigned char UTF8;

enum ConversionResult {
    conversionOK = 0,     // every sequence converted
    sourceExhausted = 1,  // the last sequence is cut off by the end of the input
    targetExhausted = 2,  // no room left in the output
    sourceIllegal = 3     // an ill-formed sequence or a code point that may not be encoded
};

enum ConversionFlags {
    strictConversion = 0,
    lenientConversion = 1  // unencodable code points become U+FFFD instead of failing
};

// One sequence of length 1 to 4 starting at source.
bool isLegalUTF8(const UTF8* source, int length);

// Validates [*source, sourceEnd). On failure *source is left at the start of
// the offending (ill-formed or cut-off) sequence; on success it equals sourceEnd.
bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd);

// Both pointers are advanced past what was converted; on a failure the source
// stays at the start of the sequence that could not be converted.
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);

// Converts Source strictly into units of WideCharWidth bytes (1 copies after
// validation, 2 is UTF-16, 4 is UTF-32) written at ResultPtr. The caller
// provides room for at least one unit per source byte, suitably aligned.
// On success ResultPtr is advanced past the units written; on failure it is
// unchanged, ErrorPtr points at the offending sequence and false is returned.
bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr,
                       const UTF8*& ErrorPtr);

// The code points UTF-8 text shows, as drawn glyphs and caret stops both
// read it: each well-formed sequence its code point, and each ill-formed
// stretch U+FFFD once per maximal subpart (a lead byte with the
// continuation bytes it may take before the sequence goes wrong, or else
// one byte alone). With offsets, each code point's first byte there.
// Stops at a zero byte.
void wkDecodeUTF8Shown(const char* text, size_t length, std::vector<UTF32>* codePoints,
                       std::vector<size_t>* offsets = nullptr);

// A new zero-terminated UTF-16 copy of a UTF-8 C string, or null for null or
// ill-formed input. The caller owns the array and frees it with delete[].
// When outUTF16CharacterLength is given and the conversion succeeds it
// receives the number of units before the terminator.
unsigned short* wkUTF8ToUTF16(const char* str_old, int* outUTF16CharacterLength = nullptr);

// Units before the terminator; 0 for null.
int wkUTF16Length(const unsigned short* str);

// The units of a zero-terminated UTF-16 string, terminator excluded; empty for null.
std::vector<unsigned short> wkUTF16VectorFromString(const unsigned short* str);

// The Unicode White_Space characters that fit in one UTF-16 unit.
bool wkIsUnicodeSpace(unsigned short ch);

// Erases the run of white space at the end of str.
void wkUTF16TrimTrailingSpaces(std::vector<unsigned short>& str);

// Index of the last element that differs from c, or -1.
int wkUTF16FindLastNotChar(const std::vector<unsigned short>& str, unsigned short c);

}  // namespace wick
