#include "engine/platform/host/gl/GLHost.h"

#include <png.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/platform/WKGL.h"
#include "engine/platform/host/files/HostFileWriter.h"

namespace wick {

GLHost* GLHost::s_lastCurrent = nullptr;

namespace {

unsigned int s_contextsNumbered = 0;

}  // namespace

GLHost::GLHost() : m_contextNumber(++s_contextsNumbered) {
    // The engine keeps GL objects per context: it asks which host's context
    // was made current last, by its number.
    wkglSetCurrentContextSource([]() -> unsigned int { return s_lastCurrent ? s_lastCurrent->m_contextNumber : 0; });
}

std::vector<uint8_t> GLHost::readPixels(int x, int y, int w, int h) const {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
    // Read inside a node's draw, the frame holds every sprite drawn before.
    wkGLFlushPendingDraws();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

uint32_t GLHost::readPixel(int x, int y) const {
    std::vector<uint8_t> p = readPixels(x, y, 1, 1);
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

namespace {

// Where the encoder's bytes go, and the first reason a write failed (a full
// disk), kept before anything else can set errno again.
struct PNGTarget {
    int fd;
    int error;
};

void writePNGBytes(png_structp png, png_bytep data, png_size_t length) {
    PNGTarget* target = static_cast<PNGTarget*>(png_get_io_ptr(png));
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(target->fd, data + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            target->error = n < 0 ? errno : EIO;
            png_error(png, "write");
        }
        done += static_cast<size_t>(n);
    }
}

void flushPNG(png_structp) {}

// The caller reports a failure with the system's reason; libpng's own
// message on standard error would only repeat it.
void quietPNGError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void quietPNGWarning(png_structp, png_const_charp) {}

}  // namespace

bool wkSavePixelsAsPNG(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        errno = EINVAL;
        return false;
    }
    // Written beside the file and renamed over it, which only ever
    // replaces a regular file: a device or a link named as the output is
    // refused, never turned into a PNG.
    HostFileWriter::Temporary temporary;
    if (!HostFileWriter::createTemporary(path, &temporary)) {
        return false;
    }
    PNGTarget target = {temporary.fd, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPNGError, quietPNGWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set after setjmp and read after a libpng error jumps back: volatile,
    // so the jump cannot leave a stale register copy.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &target, writePNGBytes, flushPNG);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // GL rows run bottom to top; PNG rows top to bottom.
        for (int row = height - 1; row >= 0; --row) {
            png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(row) * width * 4));
        }
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        errno = target.error != 0 ? target.error : ENOMEM;
        HostFileWriter::abandonTemporary(&temporary);
        return false;
    }
    return HostFileWriter::replaceWithTemporary(&temporary);
}

}  // namespace wick
