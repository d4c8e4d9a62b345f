#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

// Image files made by the real encoders, so that decoders and loaders meet
// files as tools write them; and the small file helpers that carry them.
namespace wktest {

typedef std::vector<unsigned char> Bytes;

// Texels given as 0xRRGGBBAA, as the R, G, B, A bytes an encoder takes.
inline Bytes rgbaBytes(const uint32_t* texels, size_t count) {
    Bytes rgba;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t t = texels[i];
        rgba.insert(rgba.end(), {static_cast<unsigned char>(t >> 24), static_cast<unsigned char>(t >> 16),
                                 static_cast<unsigned char>(t >> 8), static_cast<unsigned char>(t)});
    }
    return rgba;
}

inline Bytes rgbaBytes(const std::vector<uint32_t>& texels) { return rgbaBytes(texels.data(), texels.size()); }

template <size_t N>
inline Bytes rgbaBytes(const uint32_t (&texels)[N]) {
    return rgbaBytes(texels, N);
}

// RGBA rows, top first. Without alpha the file is RGB and the alpha bytes
// are dropped.
inline Bytes encodePNG(const Bytes& rgba, int w, int h, bool alpha = true) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    Bytes src = rgba;
    if (!alpha) {
        image.format = PNG_FORMAT_RGB;
        src.clear();
        for (size_t i = 0; i < rgba.size(); i += 4) src.insert(src.end(), rgba.begin() + i, rgba.begin() + i + 3);
    }
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, src.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, src.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Rows top first, of `components` bytes a pixel: 3 for RGB, 1 for grey.
inline Bytes encodeJPEG(const Bytes& samples, int w, int h, int components = 3, int quality = 100) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(samples.data()) + cinfo.next_scanline * w * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

// Lossless WebP of RGBA rows from the top (alpha kept).
inline Bytes encodeWebP(const Bytes& rgba, int w, int h) {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// Writes the bytes (none makes an empty file); every byte must land.
inline void writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ASSERT_EQ(written, bytes.size()) << path;
}

// The whole file; nothing if it cannot be read.
inline Bytes readFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

}  // namespace wktest
