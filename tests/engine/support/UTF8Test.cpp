/*
 * Checks UTF-8 validation, conversion to UTF-16 and UTF-32, and the small UTF-16 helpers, mostly
 * by running tables of byte sequences through them. The pointer-based converters get their input
 * from a heap block cut to its length, and the tests then compare the result code, how far the
 * source and target pointers moved, and the units written. The same tables also go through the
 * whole-string conversion, which returns an array that the test must free with delete[]. The tests
 * share no state except the assertion mode, which one of them switches and puts back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/support/wkUTF8.h"

using namespace wick;

namespace {

typedef std::vector<unsigned char> Bytes;
typedef std::vector<unsigned short> Units;

// A heap block of exactly the given bytes, so that the address sanitizer
// catches any read past the end.
struct ExactBytes {
    // An empty input gets a one-byte block, so data is still an array that delete[] can free,
    // while size stays 0 and begin() equals end(). The copy is skipped then, because data() of an
    // empty vector may be null and memcpy must not be given a null pointer.
    explicit ExactBytes(const Bytes& b) : size(b.size()), data(new UTF8[b.empty() ? 1 : b.size()]) {
        if (!b.empty()) {
            memcpy(data, b.data(), b.size());
        }
    }
    ~ExactBytes() { delete[] data; }
    // The struct owns its block, so a copy would make two destructors delete the same array.
    ExactBytes(const ExactBytes&) = delete;
    ExactBytes& operator=(const ExactBytes&) = delete;
    const UTF8* begin() const { return data; }
    const UTF8* end() const { return data + size; }
    size_t size;
    UTF8* data;
};

std::string toString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Labels a failing row by its bytes, as in "C3 A9 ". The buffer holds exactly two digits, the
// space and the terminating zero.
std::string hex(const Bytes& b) {
    std::string out;
    char buf[4];
    for (unsigned char c : b) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

}  // namespace

// Every row: the bytes, whether they are well-formed, and where validation
// stops when they are not.
TEST(UTF8Legality, Table) {
    // For well-formed bytes, stop is the full length. Otherwise it is the offset of the first byte
    // of the bad sequence, not of the byte that broke it: for 'x', E2, 82 it is 1, where E2
    // stands.
    struct Case {
        Bytes bytes;
        bool legal;
        size_t stop;
    } cases[] = {
        {{}, true, 0},
        {{'a', 'b', 'c'}, true, 3},
        {{0x7F}, true, 1},
        {{0xC2, 0x80}, true, 2},                   // U+0080, smallest two-byte
        {{0xDF, 0xBF}, true, 2},
        {{0xE0, 0xA0, 0x80}, true, 3},             // U+0800, smallest three-byte
        {{0xED, 0x9F, 0xBF}, true, 3},             // U+D7FF, last before the surrogates
        {{0xEE, 0x80, 0x80}, true, 3},             // U+E000
        {{0xEF, 0xBF, 0xBF}, true, 3},             // U+FFFF
        {{0xF0, 0x90, 0x80, 0x80}, true, 4},       // U+10000
        {{0xF4, 0x8F, 0xBF, 0xBF}, true, 4},       // U+10FFFF
        {{0xC0, 0x80}, false, 0},                  // overlong zero
        {{0xC1, 0xBF}, false, 0},                  // overlong
        {{0xE0, 0x9F, 0xBF}, false, 0},            // overlong three-byte
        {{0xF0, 0x8F, 0xBF, 0xBF}, false, 0},      // overlong four-byte
        {{0xED, 0xA0, 0x80}, false, 0},            // encoded surrogate D800
        {{0xED, 0xBF, 0xBF}, false, 0},            // encoded surrogate DFFF
        {{0xED, 0x41, 0x80}, false, 0},            // second byte not a continuation
        {{0xF4, 0x90, 0x80, 0x80}, false, 0},      // above U+10FFFF
        {{0xF4, 0x0F, 0x80, 0x80}, false, 0},      // second byte not a continuation
        {{0xF5, 0x80, 0x80, 0x80}, false, 0},      // lead above F4
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false, 0},  // five-byte form
        {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, false, 0},
        {{0xFF}, false, 0},
        {{0x80}, false, 0},                        // lone continuation byte
        {{'a', 0xBF, 'b'}, false, 1},
        {{0xC3, 0x41}, false, 0},                  // continuation missing
        {{0xE2, 0x82, 0x41}, false, 0},            // third byte not a continuation
        {{0xF0, 0x9F, 0x98, 0x41}, false, 0},      // fourth byte not a continuation
        {{'x', 0xE2, 0x82}, false, 1},             // truncated three-byte
        {{0xF0, 0x9F, 0x98}, false, 0},            // truncated four-byte
        {{0xC3}, false, 0},                        // truncated two-byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        ExactBytes in(c.bytes);
        const UTF8* pos = in.begin();
        // The validator moves pos itself, so its final place is checked as well as the verdict. In
        // the truncated rows the block ends in mid-sequence, so a lookahead that ignored the end
        // would leave the allocation.
        EXPECT_EQ(isLegalUTF8String(&pos, in.end()), c.legal);
        EXPECT_EQ(static_cast<size_t>(pos - in.begin()), c.stop);

        // No conversion can give a negative length, so finding -7 again afterwards proves that len
        // was left alone.
        int len = -7;
        unsigned short* units = wkUTF8ToUTF16(toString(c.bytes).c_str(), &len);
        if (c.legal) {
            ASSERT_NE(units, nullptr);
            EXPECT_GE(len, 0);
        } else {
            EXPECT_EQ(units, nullptr);
            EXPECT_EQ(len, -7);  // not written on failure
        }
        // Runs for both outcomes, since delete[] on the null pointer of a failed conversion does
        // nothing.
        delete[] units;
    }
}

// A UTF-8 sequence has one to four bytes, so the lengths 0 and 5 are refused even though the bytes
// themselves start a good sequence.
TEST(UTF8Legality, SingleSequenceLengths) {
    const UTF8 two[] = {0xC3, 0xA9};
    EXPECT_TRUE(isLegalUTF8(two, 2));
    EXPECT_FALSE(isLegalUTF8(two, 0));
    EXPECT_FALSE(isLegalUTF8(two, 5));
    const UTF8 ascii[] = {'A'};
    EXPECT_TRUE(isLegalUTF8(ascii, 1));
}

TEST(UTF8Conversion, ToUTF16) {
    // Code points above U+FFFF become a surrogate pair. For U+1F600, taking off 0x10000 leaves
    // 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
    struct Case {
        Bytes bytes;
        Units units;
    } cases[] = {
        {{0xC3, 0xA9}, {0x00E9}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}},
        {{0xE2, 0x82, 0xAC}, {0x20AC}},
        {{0xEF, 0xBF, 0xBF}, {0xFFFF}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {0xDBFF, 0xDFFF}},
        {{'H', 'i', ' ', 0xE2, 0x82, 0xAC, '!'}, {'H', 'i', ' ', 0x20AC, '!'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        ExactBytes in(c.bytes);
        // One unit per input byte is always room enough: sequences of one to three bytes give one
        // unit, and those of four bytes give two.
        Units out(c.bytes.size());
        const UTF8* src = in.begin();
        UTF16* dst = out.data();
        EXPECT_EQ(ConvertUTF8toUTF16(&src, in.end(), &dst, out.data() + out.size(),
                                     strictConversion),
                  conversionOK);
        EXPECT_EQ(src, in.end());
        // Cut to the units really written, which dst marks, so that the comparison also checks
        // their number.
        out.resize(static_cast<size_t>(dst - out.data()));
        EXPECT_EQ(out, c.units);

        int len = -1;
        unsigned short* units = wkUTF8ToUTF16(toString(c.bytes).c_str(), &len);
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(len, static_cast<int>(c.units.size()));
        EXPECT_EQ(wkUTF16VectorFromString(units), c.units);
        // The length leaves out the terminating zero, which stands right after the last unit.
        EXPECT_EQ(units[len], 0);
        delete[] units;
    }
}

TEST(UTF8Conversion, FailuresStopAtTheSequenceStart) {
    // Both pointers must stop at a sequence boundary. With room for two units, 'a' takes one and
    // the pair for F0 9F 98 80 does not fit in the other, so neither half is written and the
    // source stays at offset 1.
    struct Case {
        Bytes bytes;
        size_t room;
        ConversionResult result;
        size_t sourceStop;
        size_t unitsWritten;
    } cases[] = {
        {{'a', 0xE2, 0x82}, 8, sourceExhausted, 1, 1},
        {{'a', 'b', 0xED, 0xA0, 0x80, 'c'}, 8, sourceIllegal, 2, 2},
        {{0xF4, 0x90, 0x80, 0x80}, 8, sourceIllegal, 0, 0},
        {{'a', 'b', 'c'}, 2, targetExhausted, 2, 2},
        {{'a', 0xF0, 0x9F, 0x98, 0x80}, 2, targetExhausted, 1, 1},  // the pair needs two units
        {{0xC3, 0xA9}, 0, targetExhausted, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.bytes));
        ExactBytes in(c.bytes);
        // The extra unit also makes out[c.room] a valid element when the room is 0.
        Units out(c.room + 1, 0xAAAA);  // one guard unit past the room given
        const UTF8* src = in.begin();
        UTF16* dst = out.data();
        EXPECT_EQ(ConvertUTF8toUTF16(&src, in.end(), &dst, out.data() + c.room, strictConversion),
                  c.result);
        EXPECT_EQ(static_cast<size_t>(src - in.begin()), c.sourceStop);
        EXPECT_EQ(static_cast<size_t>(dst - out.data()), c.unitsWritten);
        EXPECT_EQ(out[c.room], 0xAAAA);
    }
}

// UTF-32 needs no pairs, so the seven bytes give three units, the last being 0x1F600 whole.
TEST(UTF8Conversion, ToUTF32) {
    const Bytes bytes = {'a', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80};
    ExactBytes in(bytes);
    std::vector<UTF32> out(bytes.size());
    const UTF8* src = in.begin();
    UTF32* dst = out.data();
    EXPECT_EQ(ConvertUTF8toUTF32(&src, in.end(), &dst, out.data() + out.size(), lenientConversion),
              conversionOK);
    out.resize(static_cast<size_t>(dst - out.data()));
    EXPECT_EQ(out, (std::vector<UTF32>{'a', 0xE9, 0x1F600}));

    // The 'a' before the cut sequence is still converted, so both pointers end one element on.
    const Bytes truncated = {'a', 0xF0, 0x9F};
    ExactBytes cut(truncated);
    std::vector<UTF32> out2(truncated.size());
    src = cut.begin();
    dst = out2.data();
    EXPECT_EQ(ConvertUTF8toUTF32(&src, cut.end(), &dst, out2.data() + out2.size(),
                                 strictConversion),
              sourceExhausted);
    EXPECT_EQ(src, cut.begin() + 1);
    EXPECT_EQ(dst, out2.data() + 1);
}

// The first argument is the size in bytes of a wide character. The call moves out past what it
// wrote, so the same seven bytes advance it by seven chars at width 1, four units at width 2 and
// three at width 4.
TEST(UTF8Conversion, WideByWidth) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";

    std::vector<char> narrow(text.size());
    char* out = narrow.data();
    const UTF8* err = nullptr;
    EXPECT_TRUE(ConvertUTF8toWide(1, text, out, err));
    EXPECT_EQ(out, narrow.data() + text.size());
    EXPECT_EQ(std::string(narrow.begin(), narrow.end()), text);

    Units wide16(text.size());
    out = reinterpret_cast<char*>(wide16.data());
    EXPECT_TRUE(ConvertUTF8toWide(2, text, out, err));
    EXPECT_EQ(out, reinterpret_cast<char*>(wide16.data() + 4));
    EXPECT_EQ(Units(wide16.begin(), wide16.begin() + 4), (Units{'a', 0xE9, 0xD83D, 0xDE00}));

    std::vector<UTF32> wide32(text.size());
    out = reinterpret_cast<char*>(wide32.data());
    EXPECT_TRUE(ConvertUTF8toWide(4, text, out, err));
    EXPECT_EQ(out, reinterpret_cast<char*>(wide32.data() + 3));
    EXPECT_EQ(wide32[2], 0x1F600u);

    // On failure the output pointer stays put and the error points at the bad sequence.
    const std::string bad = "ok\xED\xA0\x80";
    for (unsigned width : {1u, 2u, 4u}) {
        SCOPED_TRACE(width);
        // UTF32 elements make the buffer large enough and suitably aligned for each of the three
        // widths.
        std::vector<UTF32> buf(bad.size());
        char* start = reinterpret_cast<char*>(buf.data());
        out = start;
        err = nullptr;
        EXPECT_FALSE(ConvertUTF8toWide(width, bad, out, err));
        EXPECT_EQ(out, start);
        // The error lies at offset 2, after the well-formed "ok", although out does not move even
        // for those two characters.
        EXPECT_EQ(err, reinterpret_cast<const UTF8*>(bad.data()) + 2);
    }
}

TEST(UTF8Conversion, UnsupportedWidthIsGuarded) {
    std::vector<UTF32> buf(4);
    char* out = reinterpret_cast<char*>(buf.data());
    const UTF8* err = nullptr;
    // With aborting off, the failed assertion is counted and the call returns, so its result can
    // be checked. It must be turned on again afterwards, or later tests would run on past failed
    // assertions.
    wkSetAssertAborts(false);
    const unsigned before = wkAssertFailureCount();
    EXPECT_FALSE(ConvertUTF8toWide(3, "abc", out, err));
#ifndef NDEBUG
    // The count is compared only where NDEBUG is not defined; the false result and the unmoved
    // pointer are expected in either build.
    EXPECT_EQ(wkAssertFailureCount(), before + 1);
#else
    (void)before;
#endif
    wkSetAssertAborts(true);
    EXPECT_EQ(out, reinterpret_cast<char*>(buf.data()));
}

TEST(UTF8Conversion, WholeStringToUTF16) {
    EXPECT_EQ(wkUTF8ToUTF16(nullptr), nullptr);

    int len = -1;
    // An empty string gives an allocated array holding just the terminator, which tells it apart
    // from the null returned for null or ill-formed input.
    unsigned short* empty = wkUTF8ToUTF16("", &len);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(len, 0);
    delete[] empty;

    unsigned short* noLength = wkUTF8ToUTF16("abc");
    ASSERT_NE(noLength, nullptr);
    EXPECT_EQ(wkUTF16Length(noLength), 3);
    delete[] noLength;

    EXPECT_EQ(wkUTF16Length(nullptr), 0);
    EXPECT_TRUE(wkUTF16VectorFromString(nullptr).empty());
}

TEST(UTF16Helpers, UnicodeSpace) {
    const unsigned short spaces[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                     0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                     0x3000};
    for (unsigned short ch : spaces) {
        EXPECT_TRUE(wkIsUnicodeSpace(ch)) << std::hex << ch;
    }
    // Many of these are direct neighbours of the spaces above, such as 0x08 and 0x0E around 0x09
    // to 0x0D, so a range one too wide fails here.
    const unsigned short others[] = {0x00, 0x08, 0x0E, 0x1F, 'a', 0x84, 0x86, 0x9F, 0x180E,
                                     0x200B, 0x2027, 0x202A, 0x205E, 0x2060, 0x3001, 0xFEFF};
    for (unsigned short ch : others) {
        EXPECT_FALSE(wkIsUnicodeSpace(ch)) << std::hex << ch;
    }
}

TEST(UTF16Helpers, TrimAndFindLastNot) {
    struct TrimCase {
        Units in, out;
    } trims[] = {
        {{'a', ' ', 'b', 0x3000, '\t'}, {'a', ' ', 'b'}},
        {{0x00A0}, {}},
        {{' ', '\n', 0x2028}, {}},
        {{'a', ' ', 'b'}, {'a', ' ', 'b'}},
        {{}, {}},
    };
    // The reference is not const because the trim changes c.in in place. Spaces inside the text
    // stay, and a text of nothing but spaces becomes empty.
    for (TrimCase& c : trims) {
        wkUTF16TrimTrailingSpaces(c.in);
        EXPECT_EQ(c.in, c.out);
    }

    // The result is the index of the last unit that differs from the given one, or -1 if there is
    // none: in 10, 32, 10 it is the 32 at index 1.
    EXPECT_EQ(wkUTF16FindLastNotChar({10, 32, 10}, 10), 1);
    EXPECT_EQ(wkUTF16FindLastNotChar({10, 10}, 10), -1);
    EXPECT_EQ(wkUTF16FindLastNotChar({}, 10), -1);
    EXPECT_EQ(wkUTF16FindLastNotChar({1, 2, 3}, 10), 2);
}

// Text as it is shown: each well-formed sequence its code point, each
// maximal ill-formed piece one U+FFFD, with the byte each starts at; a zero
// byte ends the text.
TEST(UTF8Shown, EachMaximalIllFormedPieceIsOneReplacementCharacter) {
    // The two vectors run in parallel. E2 82 could still begin a valid sequence, so it is one
    // piece, but E0 cannot be followed by 80, so E0 80 80 makes three pieces.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<UTF32> codePoints;
        std::vector<size_t> offsets;
    };
    const UTF32 r = 0xFFFD;
    // Some literals are split before a letter because a hex escape takes in all hex digits after
    // it, so "\x82a" would be read as one escape. The row with a zero byte passes its length of 3,
    // since the string would otherwise end at the zero.
    const Case cases[] = {
        {"well-formed of every length", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}, {0, 1, 3, 6}},
        {"stray continuation bytes one each", "\x80\xbf" "a", {r, r, 'a'}, {0, 1, 2}},
        {"a cut-off sequence is one", "\xe2\x82" "a\xf0\x9f\x98", {r, 'a', r}, {0, 2, 3}},
        {"overlong forms: the lead alone", "\xc0\xaf\xe0\x80\x80", {r, r, r, r, r}, {0, 1, 2, 3, 4}},
        {"an encoded surrogate is three", "\xed\xa0\x80", {r, r, r}, {0, 1, 2}},
        {"past U+10FFFF is four", "\xf4\x90\x80\x80", {r, r, r, r}, {0, 1, 2, 3}},
        {"leads that are never UTF-8", "\xf5\xff" "b", {r, r, 'b'}, {0, 1, 2}},
        {"the largest code point", "\xf4\x8f\xbf\xbf", {0x10FFFF}, {0}},
        {"a zero byte ends it", std::string("a\0b", 3), {'a'}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UTF32> codePoints;
        std::vector<size_t> offsets;
        wkDecodeUTF8Shown(c.bytes.data(), c.bytes.size(), &codePoints, &offsets);
        EXPECT_EQ(codePoints, c.codePoints);
        EXPECT_EQ(offsets, c.offsets);
    }
}
