/*
 * Turns a PNG file, or raw RGBA pixels, into the small picture kept for a window. Loading runs in
 * stages tied together by one reason string: a cheap probe of the path and first bytes, a full
 * read, a size check on the header, then the decode; each stage runs only while the string is
 * still empty. Only the last step, take, writes the members, so a failure earlier leaves the
 * previous icon standing.
 */
#include "engine/platform/linux/WKWindowIcon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKImageDecoderPNG.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"

namespace wick {

namespace {

// The signature and the IHDR chunk: the picture's size is in its first 24 bytes.
const size_t kHeaderBytes = 24;

// Each byte is widened to unsigned before its shift, as a first byte of 0x80 or more would
// overflow a signed int. Bytes 00 00 01 00 give 256.
unsigned int bigEndian32(const unsigned char* p) {
    return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
           (static_cast<unsigned int>(p[2]) << 8) | static_cast<unsigned int>(p[3]);
}

}  // namespace

std::string WKWindowIcon::fileProblem(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    // The mode from stat words the reason for a FIFO or folder; the open below checks again, since
    // the path may change in between.
    if (!S_ISREG(info.st_mode)) {
        return HostFileWriter::notRegularFileReason(info.st_mode);
    }
    int error = 0;
    const int fd = HostFiles::openRegularFile(path.c_str(), &error);
    if (fd < 0) {
        return error != 0 ? std::strerror(error) : "it is not a regular file";
    }
    unsigned char header[kHeaderBytes] = {};
    const ssize_t got = ::read(fd, header, sizeof(header));
    ::close(fd);
    const WKImageDecoderPNG png;
    // A failed read gives -1, which the signed comparison must catch before the cast to size_t
    // makes it huge.
    if (got < 8 || !png.recognises(header, static_cast<size_t>(got))) {
        return "it is not a PNG file";
    }
    return std::string();
}

bool WKWindowIcon::load(const std::string& file, std::string* problem) {
    const std::string path = WKFileUtils::sharedFileUtils()->fullPathForFilename(file.c_str());
    std::string why = fileProblem(path);
    std::unique_ptr<unsigned char[]> bytes;
    unsigned long size = 0;
    if (why.empty()) {
        int error = 0;
        bytes.reset(HostFiles::readRegularFile(path.c_str(), &size, &error));
        if (!bytes) {
            // An error left at 0 is reported as EIO, or the reason would read as success.
            why = std::strerror(error != 0 ? error : EIO);
        } else if (size < kHeaderBytes) {
            why = "it is not a PNG file (cut short)";
        } else {
            // Width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, so
            // it starts at 16, and height at 20.
            const unsigned int width = bigEndian32(bytes.get() + 16);
            const unsigned int height = bigEndian32(bytes.get() + 20);
            if (width > static_cast<unsigned int>(kLargestSide) || height > static_cast<unsigned int>(kLargestSide)) {
                why = "its picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, past the " + std::to_string(kLargestSide) + " a side an icon is read at";
            }
        }
    }
    WKImageDecoder::Pixels decoded;
    if (why.empty()) {
        WKImageDecoder::ReasonScope reason;
        const WKImageDecoderPNG png;
        if (!png.decode(bytes.get(), size, &decoded)) {
            why = reason.reason().empty() ? std::string("its PNG cannot be decoded") : reason.reason();
        }
    }
    if (!why.empty()) {
        if (problem) *problem = why;
        return false;
    }
    bytes.reset();
    take(decoded.data, decoded.width, decoded.height);
    // The decoded array is load's to free; take has filled its own vector by now.
    delete[] decoded.data;
    return true;
}

void WKWindowIcon::take(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        m_pixels.clear();
        m_width = m_height = 0;
        return;
    }
    // A picture within the bound is handed as it is.
    const long long side = std::max(width, height);
    // 1024 x 512 becomes 256 x 128; for 4096 x 4 the height divides to 0 and is raised to 1.
    const int shownWidth = side <= kShownSide ? width : std::max(1, static_cast<int>(width * kShownSide / side));
    const int shownHeight = side <= kShownSide ? height : std::max(1, static_cast<int>(height * kShownSide / side));
    m_pixels.assign(static_cast<size_t>(shownWidth) * static_cast<size_t>(shownHeight) * 4, 0);
    m_width = shownWidth;
    m_height = shownHeight;
    for (int y = 0; y < shownHeight; ++y) {
        const long long y0 = static_cast<long long>(y) * height / shownHeight;
        // One row's end is the next row's start, so no source row is skipped or counted twice:
        // with 300 rows shown as 256, row 5 covers source rows 5 and 6.
        const long long y1 = std::max(y0 + 1, static_cast<long long>(y + 1) * height / shownHeight);
        for (int x = 0; x < shownWidth; ++x) {
            const long long x0 = static_cast<long long>(x) * width / shownWidth;
            const long long x1 = std::max(x0 + 1, static_cast<long long>(x + 1) * width / shownWidth);
            // Colours weighted by their alpha, so a transparent pixel's
            // colour does not bleed into the edge.
            unsigned long long sum[4] = {0, 0, 0, 0};
            for (long long sy = y0; sy < y1; ++sy) {
                const unsigned char* p = rgba + (static_cast<size_t>(sy) * static_cast<size_t>(width) + x0) * 4;
                for (long long sx = x0; sx < x1; ++sx, p += 4) {
                    sum[0] += static_cast<unsigned long long>(p[0]) * p[3];
                    sum[1] += static_cast<unsigned long long>(p[1]) * p[3];
                    sum[2] += static_cast<unsigned long long>(p[2]) * p[3];
                    sum[3] += p[3];
                }
            }
            const unsigned long long count = static_cast<unsigned long long>((y1 - y0) * (x1 - x0));
            unsigned char* out = &m_pixels[(static_cast<size_t>(y) * shownWidth + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Opaque red beside a transparent pixel stays 255 red, with alpha (255 + 1) / 2 =
                // 128. A wholly transparent box has no weight to divide by and becomes black.
                out[c] = static_cast<unsigned char>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            }
            out[3] = static_cast<unsigned char>((sum[3] + count / 2) / count);
        }
    }
}

}  // namespace wick
