#pragma once

#include <cstddef>
#include <string>

namespace wick {

// One encoded image format, decoded from bytes in memory into 8-bit RGBA
// rows from the top down, with no padding. A decoder tells its format by the
// first bytes. Decoding fails (false, nothing allocated) on anything
// malformed or cut short, on a picture larger than the engine keeps (sides
// in 16 bits, at most 8192 x 8192 pixels), and on a picture larger than the
// data could describe (see dataCanFill), so that a tiny file that claims a
// huge picture can take neither the process's memory nor its time.
class WKImageDecoder {
public:
    struct Pixels {
        unsigned char* data = nullptr;  // new[], width x height x 4 bytes
        int width = 0;
        int height = 0;
        bool hasAlpha = false;       // the source has an alpha channel
        bool premultiplied = false;  // the colours come multiplied by alpha
    };

    virtual ~WKImageDecoder() {}

    virtual bool recognises(const unsigned char* bytes, size_t length) const = 0;
    virtual bool decode(const unsigned char* bytes, size_t length, Pixels* out) const = 0;

    // The first of the platform's decoders (PNG, JPEG, TIFF, WebP, asked in
    // that order) that recognises the bytes, or NULL.
    static const WKImageDecoder* forBytes(const unsigned char* bytes, size_t length);
    // The WebP decoder, for callers that know their bytes are WebP.
    static const WKImageDecoder* webp();

    // Whether a bitmap of this size may be made (by any image, decoded or
    // drawn).
    static bool sizeAllowed(long long width, long long height);
    // A zeroed RGBA bitmap, or NULL when the memory cannot be had.
    static unsigned char* newPixels(long long width, long long height);
    // Whether length bytes of encoded data could hold a picture whose
    // format needs at least leastBytes for it even at its best compression.
    // Decoders ask before they allocate the picture, so that a small file
    // whose header claims a huge picture is refused at once (one log line)
    // instead of costing the picture's memory and the time to fill it.
    static bool dataCanFill(const char* format, long long width, long long height, size_t length,
                            unsigned long long leastBytes);

    // A decoder's reason for refusing its data: one log line, or, while a
    // ReasonScope lives on the thread, kept by it for the caller.
    static void refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Kept by a caller that knows the file's name, so that the name and a
    // decoder's reason make one log line between them instead of two.
    class ReasonScope {
    public:
        ReasonScope();
        ~ReasonScope();
        ReasonScope(const ReasonScope&) = delete;
        ReasonScope& operator=(const ReasonScope&) = delete;
        // The last reason a decoder gave on this thread while the scope
        // lived; empty when none did.
        const std::string& reason() const { return m_reason; }

    private:
        friend class WKImageDecoder;
        ReasonScope* m_outer;
        std::string m_reason;
    };
};

}  // namespace wick
