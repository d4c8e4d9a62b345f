/*
 * Holds the one shared instance of each decoder and the size limits and refusal messages they have
 * in common. Callers get a decoder by its leading bytes or ask for WebP directly. A refusal goes
 * to the innermost ReasonScope on the current thread, or to the log when there is none.
 */
#include "engine/platform/WKImageDecoder.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "engine/base/WKLog.h"

#include "engine/platform/WKImageDecoderJPEG.h"
#include "engine/platform/WKImageDecoderPNG.h"
#include "engine/platform/WKImageDecoderTIFF.h"
#include "engine/platform/WKImageDecoderWebP.h"

namespace wick {

namespace {

// Width and height are kept in 16 bits; larger sources are refused rather
// than stored with a wrong size.
const int kMaxSide = 65535;
// This also keeps the byte count within an int: 67108864 pixels x 4 is 268435456.
const long long kMaxPixels = 8192LL * 8192LL;

const WKImageDecoderPNG s_png;
const WKImageDecoderJPEG s_jpeg;
const WKImageDecoderTIFF s_tiff;
const WKImageDecoderWebP s_webp;
// The order here is the order in which forBytes asks.
const WKImageDecoder* const s_decoders[] = {&s_png, &s_jpeg, &s_tiff, &s_webp};

thread_local WKImageDecoder::ReasonScope* t_reasonScope = nullptr;

}  // namespace

const WKImageDecoder* WKImageDecoder::forBytes(const unsigned char* bytes, size_t length) {
    if (!bytes) {
        return nullptr;
    }
    for (const WKImageDecoder* decoder : s_decoders) {
        if (decoder->recognises(bytes, length)) {
            return decoder;
        }
    }
    return nullptr;
}

const WKImageDecoder* WKImageDecoder::webp() {
    return &s_webp;
}

bool WKImageDecoder::sizeAllowed(long long width, long long height) {
    // The sides are tested before they are multiplied, so huge values cannot overflow the product.
    // 65535 x 1024 passes, 65535 x 1025 does not.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

unsigned char* WKImageDecoder::newPixels(long long width, long long height) {
    // The trailing parentheses zero the memory, so pixels nobody writes stay transparent. The
    // product is not checked here; callers ask sizeAllowed first.
    return new (std::nothrow) unsigned char[static_cast<size_t>(width * height * 4)]();
}

bool WKImageDecoder::dataCanFill(const char* format, long long width, long long height, size_t length,
                                 unsigned long long leastBytes) {
    if (static_cast<unsigned long long>(length) >= leastBytes) {
        return true;
    }
    refuse("%s image of %lld x %lld pixels refused: it needs at least %llu bytes of data, the file has %zu", format,
           width, height, leastBytes, length);
    return false;
}

void WKImageDecoder::refuse(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (t_reasonScope) {
        t_reasonScope->m_reason = text;
    } else {
        WKLog("%s", text);
    }
}

// Scopes nest through m_outer, so they must end in reverse order on the thread that made them.
WKImageDecoder::ReasonScope::ReasonScope() : m_outer(t_reasonScope) {
    t_reasonScope = this;
}

WKImageDecoder::ReasonScope::~ReasonScope() {
    t_reasonScope = m_outer;
}

}  // namespace wick
