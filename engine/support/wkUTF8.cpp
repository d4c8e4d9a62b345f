/*
 * Checks UTF-8 and converts it along two separate paths. The strict path takes a sequence's length
 * from its lead byte, has isLegalUTF8 judge the bytes, decodes them and hands the code point to a
 * writer for the unit size, stopping at the first sequence that fails. wkDecodeUTF8Shown has its
 * own decoder, which puts a replacement character for bad bytes and carries on. Nothing is kept
 * between calls: progress lives in the pointers the caller passes in. The UTF-16 helpers at the
 * end work on the zero-terminated arrays or vectors such conversions fill.
 */
#include "engine/support/wkUTF8.h"

#include <cstring>

#include "engine/support/wkSupportAssert.h"

namespace wick {

namespace {

const UTF32 kReplacementChar = 0x0000FFFD;
const UTF32 kMaxBMP = 0x0000FFFF;
const UTF32 kMaxUTF16 = 0x0010FFFF;
const UTF32 kMaxLegalUTF32 = 0x0010FFFF;
const UTF32 kSurrogateHighStart = 0xD800;
const UTF32 kSurrogateLowStart = 0xDC00;
const UTF32 kSurrogateLowEnd = 0xDFFF;
const UTF32 kHalfBase = 0x0010000;
const int kHalfShift = 10;
const UTF32 kHalfMask = 0x3FF;

// Trailing bytes announced by each lead byte. Continuation bytes (80..BF)
// read as 0 here and are then rejected as leads by isLegalUTF8; 5- and 6-byte
// leads are rejected by their length.
const char kTrailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// The lead and continuation marker bits that accumulating a sequence of
// (index + 1) bytes leaves in the value.
const UTF32 kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                   0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Decodes the next well-formed sequence at *source, leaving *source past it.
// Returns conversionOK with the code point in *ch, or the failure with
// *source unchanged.
ConversionResult decodeNext(const UTF8** source, const UTF8* sourceEnd, UTF32* ch) {
    const UTF8* s = *source;
    // The lead byte is read at once, so the caller must have checked that the source is not empty.
    const int extraBytesToRead = kTrailingBytesForUTF8[*s];
    // The lead takes one of the bytes left, hence >=: with only E2 82 left, 2 >= 2 means cut off.
    // This must come before isLegalUTF8, which is given no end pointer and reads as many bytes as
    // it is told to.
    if (extraBytesToRead >= sourceEnd - s) {
        return sourceExhausted;
    }
    if (!isLegalUTF8(s, extraBytesToRead + 1)) {
        return sourceIllegal;
    }
    UTF32 value = 0;
    // Whole bytes are added, marker bits included, and the table entry takes all the markers off
    // in one step. E2 82 AC adds up to E412C; less E2080 that is 20AC, the euro sign.
    for (int i = 0; i <= extraBytesToRead; ++i) {
        value = (value << 6) + *s++;
    }
    *ch = value - kOffsetsFromUTF8[extraBytesToRead];
    *source = s;
    return conversionOK;
}

// Writes a code point as one UTF-16 unit, or a surrogate pair above the BMP.
// Surrogates and values past U+10FFFF have no UTF-16 form: illegal when
// strict, else the replacement character.
ConversionResult putUTF16(UTF32 ch, UTF16*& target, UTF16* targetEnd, ConversionFlags flags) {
    if (ch <= kMaxBMP) {
        if (ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd) {
            if (flags == strictConversion) {
                return sourceIllegal;
            }
            *target++ = static_cast<UTF16>(kReplacementChar);
        } else {
            *target++ = static_cast<UTF16>(ch);
        }
    } else if (ch > kMaxUTF16) {
        if (flags == strictConversion) {
            return sourceIllegal;
        }
        *target++ = static_cast<UTF16>(kReplacementChar);
    } else {
        // convertFromUTF8 has made sure of one unit only, so a pair needs its own check. It comes
        // before either half is written, so the target never ends in a lone high surrogate.
        if (targetEnd - target < 2) {
            return targetExhausted;
        }
        // Taking off 0x10000 leaves 20 bits, ten for each half. U+1F600 becomes F600: the upper
        // bits 3D give D83D and the lower bits 200 give DE00.
        ch -= kHalfBase;
        *target++ = static_cast<UTF16>((ch >> kHalfShift) + kSurrogateHighStart);
        *target++ = static_cast<UTF16>((ch & kHalfMask) + kSurrogateLowStart);
    }
    return conversionOK;
}

// The same rule for UTF-32, where every other code point is one unit.
ConversionResult putUTF32(UTF32 ch, UTF32*& target, UTF32* /*targetEnd*/, ConversionFlags flags) {
    const bool surrogate = ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd;
    if (surrogate || ch > kMaxLegalUTF32) {
        if (flags == strictConversion) {
            return sourceIllegal;
        }
        *target++ = kReplacementChar;
    } else {
        *target++ = ch;
    }
    return conversionOK;
}

// Decodes sequence after sequence and has `put` write each code point at
// target, where there is room for at least one unit. The source stops at the
// first sequence that is not written.
template <typename Unit>
ConversionResult convertFromUTF8(const UTF8** sourceStart, const UTF8* sourceEnd, Unit** targetStart,
                                 Unit* targetEnd, ConversionFlags flags,
                                 ConversionResult (*put)(UTF32, Unit*&, Unit*, ConversionFlags)) {
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    Unit* target = *targetStart;
    while (source < sourceEnd) {
        const UTF8* sequenceStart = source;
        UTF32 ch = 0;
        result = decodeNext(&source, sourceEnd, &ch);
        if (result != conversionOK) {
            break;
        }
        // Room is tested after decoding, so an ill-formed sequence is reported as such even when
        // the target is full, and a text that ends just as the target fills still gives
        // conversionOK.
        result = target >= targetEnd ? targetExhausted : put(ch, target, targetEnd, flags);
        if (result != conversionOK) {
            // decodeNext has already moved past this sequence; going back lets the caller find it,
            // or try it again with more room.
            source = sequenceStart;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// One unit per source byte is the room the caller promises; a UTF-8 text of
// n bytes never needs more than n units.
template <typename Unit>
ConversionResult convertIntoWide(ConversionResult (*convert)(const UTF8**, const UTF8*, Unit**, Unit*,
                                                             ConversionFlags),
                                 const std::string& Source, char*& ResultPtr, const UTF8*& ErrorPtr) {
    const UTF8* source = reinterpret_cast<const UTF8*>(Source.data());
    Unit* targetStart = reinterpret_cast<Unit*>(ResultPtr);
    Unit* target = targetStart;
    // The end is counted in units, not bytes: 5 bytes of text need room for 10 bytes of UTF-16 or
    // 20 of UTF-32. On failure the units already written stay in the buffer, though ResultPtr does
    // not move.
    const ConversionResult result =
        convert(&source, source + Source.size(), &target, targetStart + Source.size(), strictConversion);
    if (result == conversionOK) {
        ResultPtr = reinterpret_cast<char*>(target);
    } else {
        ErrorPtr = source;
    }
    return result;
}

}  // namespace

// Reads length bytes without an end check, so the caller must know they are there. The length is
// taken to be the one the lead byte announces; both callers here get it from
// kTrailingBytesForUTF8.
bool isLegalUTF8(const UTF8* source, int length) {
    if (length < 1 || length > 4) {
        return false;
    }
    const UTF8 lead = source[0];
    // The third and fourth bytes have one fixed range; the second is left for below, as its range
    // depends on the lead. E0 9F BF, for one, would spell U+07FF, which fits in two bytes, so
    // after E0 the second byte starts at A0.
    for (int i = 2; i < length; ++i) {
        if (source[i] < 0x80 || source[i] > 0xBF) {
            return false;
        }
    }
    if (length >= 2) {
        const UTF8 second = source[1];
        UTF8 low = 0x80;
        UTF8 high = 0xBF;
        switch (lead) {
            case 0xE0: low = 0xA0; break;   // overlong three-byte forms
            case 0xED: high = 0x9F; break;  // encoded surrogates
            case 0xF0: low = 0x90; break;   // overlong four-byte forms
            case 0xF4: high = 0x8F; break;  // above U+10FFFF
            default: break;
        }
        if (second < low || second > high) {
            return false;
        }
    }
    // Continuation bytes cannot lead; C0 and C1 only begin overlong forms.
    if (lead >= 0x80 && lead < 0xC2) {
        return false;
    }
    // F5 to F7 announce four bytes too, but even F5 80 80 80 would be U+140000, past the last code
    // point.
    return lead <= 0xF4;
}

bool isLegalUTF8String(const UTF8** source, const UTF8* sourceEnd) {
    while (*source != sourceEnd) {
        // Steps by whole sequences and checks each length against what is left, so *source lands
        // exactly on sourceEnd or stops before it. The loop tests for equality, so *source must
        // not start past the end. An empty range is legal.
        const int length = kTrailingBytesForUTF8[**source] + 1;
        if (length > sourceEnd - *source || !isLegalUTF8(*source, length)) {
            return false;
        }
        *source += length;
    }
    return true;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags, &putUTF16);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
    return convertFromUTF8(sourceStart, sourceEnd, targetStart, targetEnd, flags, &putUTF32);
}

bool ConvertUTF8toWide(unsigned WideCharWidth, const std::string& Source, char*& ResultPtr,
                       const UTF8*& ErrorPtr) {
    // Where checks are compiled out, any other width reaches the last branch below, which fails
    // with ErrorPtr at the start of the text.
    wkSupportAssert(WideCharWidth == 1 || WideCharWidth == 2 || WideCharWidth == 4, "");
    const UTF8* sourceStart = reinterpret_cast<const UTF8*>(Source.data());
    const UTF8* sourceEnd = sourceStart + Source.size();
    ConversionResult result = conversionOK;

    if (WideCharWidth == 1) {
        const UTF8* pos = sourceStart;
        if (!isLegalUTF8String(&pos, sourceEnd)) {
            ErrorPtr = pos;
            return false;
        }
        // memcpy may not be given a null pointer even for zero bytes, and a caller with empty text
        // may have no buffer.
        if (!Source.empty()) {
            memcpy(ResultPtr, Source.data(), Source.size());
        }
        ResultPtr += Source.size();
        return true;
    }

    if (WideCharWidth == 2) {
        result = convertIntoWide(&ConvertUTF8toUTF16, Source, ResultPtr, ErrorPtr);
    } else if (WideCharWidth == 4) {
        result = convertIntoWide(&ConvertUTF8toUTF32, Source, ResultPtr, ErrorPtr);
    } else {
        ErrorPtr = sourceStart;
        return false;
    }

    // The target has one unit per source byte, and no sequence needs more units than it has bytes:
    // a surrogate pair comes from four bytes. Running out would therefore mean the conversion
    // itself is broken.
    wkSupportAssert(result != targetExhausted, "ConvertUTF8toUTFXX exhausted target buffer");
    return result == conversionOK;
}

// Appends to both vectors without clearing them. Each turn adds one entry to each, so when both
// start empty, offsets[n] belongs to codePoints[n].
void wkDecodeUTF8Shown(const char* text, size_t length, std::vector<UTF32>* codePoints, std::vector<size_t>* offsets) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length && s[i] != 0) {
        const unsigned char c = s[i];
        // The sequence's length and the range its second byte must lie in
        // (overlong forms, surrogates and code points past U+10FFFF fail
        // there); every later byte is 80..BF.
        size_t len = 0;
        unsigned char low = 0x80, high = 0xBF;
        // Bytes that can begin nothing, 80 to C1 and F5 to FF, match no branch and leave len at 0;
        // such a byte becomes one U+FFFD by itself.
        if (c < 0x80) {
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        UTF32 cp = kReplacementChar;
        size_t used = 1;
        if (len == 1) {
            cp = c;
        } else if (len > 1) {
            // The shift leaves just the lead's payload bits: mask 1F for two bytes, 0F for three
            // and 07 for four.
            UTF32 value = c & (0x7Fu >> len);
            size_t k = 1;
            for (; k < len && i + k < length; ++k) {
                const unsigned char b = s[i + k];
                if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
                value = (value << 6) | (b & 0x3Fu);
            }
            // k counts the bytes that fitted, lead included, and the one that broke the sequence
            // is read afresh as a lead. E2 82 41 gives one U+FFFD for two bytes, then 'A'; E0 80
            // gives two, since 80 is out of range after E0. As k starts at 1, the outer loop
            // always moves on.
            used = k;
            if (k == len) cp = value;
        }
        codePoints->push_back(cp);
        if (offsets) offsets->push_back(i);
        i += used;
    }
}

unsigned short* wkUTF8ToUTF16(const char* str_old, int* outUTF16CharacterLength) {
    if (str_old == nullptr) {
        return nullptr;
    }
    const size_t len = strlen(str_old);
    // The trailing () zeroes the array, so the terminator is in place wherever the conversion
    // stops. The room is for one unit per byte plus that terminator: a two-byte letter fills one
    // unit of its two.
    unsigned short* ret = new unsigned short[len + 1]();
    if (len > 0) {
        char* out = reinterpret_cast<char*>(ret);
        const UTF8* errorPtr = nullptr;
        // The conversion moves out, not ret, which must stay at the start of the array for
        // delete[] and for the caller.
        if (!ConvertUTF8toWide(2, std::string(str_old, len), out, errorPtr)) {
            delete[] ret;
            return nullptr;
        }
    }
    // Counting up to the first zero gives the full length, because strlen has already kept zero
    // bytes out of the text. The failure returns above leave the caller's variable untouched.
    if (outUTF16CharacterLength != nullptr) {
        *outUTF16CharacterLength = wkUTF16Length(ret);
    }
    return ret;
}

int wkUTF16Length(const unsigned short* str) {
    if (str == nullptr) {
        return 0;
    }
    int length = 0;
    // Counts units, not characters: a surrogate pair adds two.
    while (str[length] != 0) {
        ++length;
    }
    return length;
}

std::vector<unsigned short> wkUTF16VectorFromString(const unsigned short* str) {
    const int len = wkUTF16Length(str);
    if (len == 0) {
        return std::vector<unsigned short>();
    }
    return std::vector<unsigned short>(str, str + len);
}

bool wkIsUnicodeSpace(unsigned short ch) {
    // The no-break spaces 00A0 and 202F count as well, so trimming removes them too; the
    // zero-width space 200B lies just outside the range and stays.
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

void wkUTF16TrimTrailingSpaces(std::vector<unsigned short>& str) {
    // keep is a count, not an index, so an empty or all-space vector ends at 0 without an unsigned
    // wrap.
    size_t keep = str.size();
    while (keep > 0 && wkIsUnicodeSpace(str[keep - 1])) {
        --keep;
    }
    str.erase(str.begin() + static_cast<std::ptrdiff_t>(keep), str.end());
}

int wkUTF16FindLastNotChar(const std::vector<unsigned short>& str, unsigned short c) {
    // i runs one above the index it tests, so the unsigned counter can stop at 0; an empty vector
    // goes straight to -1.
    for (size_t i = str.size(); i > 0; --i) {
        if (str[i - 1] != c) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

}  // namespace wick
