#include "engine/platform/WKImageDecoderJPEG.h"

#include <cstddef>
#include <cstdio>
// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <new>

namespace wick {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

}  // namespace

bool WKImageDecoderJPEG::recognises(const unsigned char* bytes, size_t length) const {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Kept free of objects with destructors: a decoding error jumps out of it.
bool WKImageDecoderJPEG::decode(const unsigned char* bytes, size_t length, Pixels* out) const {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.mgr.output_message = jpegNoMessage;
    unsigned char* volatile pixels = nullptr;
    unsigned char* volatile row = nullptr;
    if (setjmp(err.jump)) {
        delete[] pixels;
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(bytes), static_cast<unsigned long>(length));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    if (!sizeAllowed(cinfo.output_width, cinfo.output_height) ||
        cinfo.output_components != (cmyk ? 4 : 3)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    pixels = newPixels(width, height);
    row = new (std::nothrow) unsigned char[static_cast<size_t>(width) * 4];
    if (!pixels || !row) {
        delete[] pixels;
        delete[] row;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            break;
        }
        unsigned char* dst = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (cmyk) {
                unsigned int c = row[x * 4], m = row[x * 4 + 1], yy = row[x * 4 + 2], k = row[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                dst[x * 4] = static_cast<unsigned char>(c * k / 255);
                dst[x * 4 + 1] = static_cast<unsigned char>(m * k / 255);
                dst[x * 4 + 2] = static_cast<unsigned char>(yy * k / 255);
            } else {
                dst[x * 4] = row[x * 3];
                dst[x * 4 + 1] = row[x * 3 + 1];
                dst[x * 4 + 2] = row[x * 3 + 2];
            }
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    delete[] row;
    out->data = pixels;
    out->width = width;
    out->height = height;
    out->hasAlpha = false;
    out->premultiplied = false;
    return true;
}

}  // namespace wick
