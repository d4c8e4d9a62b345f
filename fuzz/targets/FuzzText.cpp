// Text forms: base64, UTF-8 validation and conversion, and the brace forms
// of points, sizes and rectangles.
#include <string>
#include <vector>

#include "engine/base/WKGeometryStrings.h"
#include "engine/support/base64.h"
#include "engine/support/wkUTF8.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

// Puts the same bytes through each converter in turn, with buffers sized from the input.
void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    const unsigned int length = static_cast<unsigned int>(size);
    unsigned char* decoded = nullptr;
    base64Decode(data, length, &decoded);
    delete[] decoded;
    // Four base64 characters carry three bytes, so 8 characters need 6; the extra one keeps the
    // buffer from being empty.
    std::vector<unsigned char> into(size * 3 / 4 + 1);
    unsigned int written = 0;
    base64DecodeInto(data, length, into.data(), &written);

    const UTF8* start = data;
    isLegalUTF8String(&start, data + size);
    // Strict conversion is 0 and lenient is 1. The source pointers are set anew for each call
    // because the converters move them forward. No UTF-8 sequence gives more units than it has
    // bytes: four bytes make two UTF-16 units or one UTF-32 unit.
    for (int flags = 0; flags < 2; ++flags) {
        std::vector<UTF16> u16(size + 1);
        const UTF8* s16 = data;
        UTF16* t16 = u16.data();
        ConvertUTF8toUTF16(&s16, data + size, &t16, u16.data() + u16.size(), static_cast<ConversionFlags>(flags));
        std::vector<UTF32> u32(size + 1);
        const UTF8* s32 = data;
        UTF32* t32 = u32.data();
        ConvertUTF8toUTF32(&s32, data + size, &t32, u32.data() + u32.size(), static_cast<ConversionFlags>(flags));
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (unsigned width : {1u, 2u, 4u}) {
        // UTF32 elements give room and alignment for the widest case, 4 bytes a character.
        std::vector<UTF32> room(size + 1);
        char* result = reinterpret_cast<char*>(room.data());
        const UTF8* error = nullptr;
        ConvertUTF8toWide(width, text, result, error);
    }
    int units = 0;
    // From here the text is passed as a C string, so it ends at the first NUL in the input.
    unsigned short* utf16 = wkUTF8ToUTF16(text.c_str(), &units);
    if (utf16) {
        std::vector<unsigned short> v = wkUTF16VectorFromString(utf16);
        wkUTF16TrimTrailingSpaces(v);
        wkUTF16FindLastNotChar(v, ' ');
        delete[] utf16;
    }
    WKPointFromString(text.c_str());
    WKSizeFromString(text.c_str());
    WKRectFromString(text.c_str());
}
