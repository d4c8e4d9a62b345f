#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "fuzz/FuzzEnv.h"

namespace wkfuzz {

typedef std::vector<unsigned char> Bytes;

// Texels given as 0xRRGGBBAA, as the R, G, B, A bytes an encoder takes.
inline Bytes rgbaBytes(const std::vector<uint32_t>& texels) {
    Bytes rgba;
    for (uint32_t t : texels) {
        rgba.push_back(static_cast<unsigned char>(t >> 24));
        rgba.push_back(static_cast<unsigned char>(t >> 16));
        rgba.push_back(static_cast<unsigned char>(t >> 8));
        rgba.push_back(static_cast<unsigned char>(t));
    }
    return rgba;
}

// Texels as 0xRRGGBBAA, encoded by libpng as an RGBA PNG.
inline Bytes encodePNG(const std::vector<uint32_t>& texels, int w, int h) {
    const Bytes rgba = rgbaBytes(texels);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        return Bytes();
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        return Bytes();
    }
    out.resize(size);
    return out;
}

// The images the text formats name, written under the resource root by a
// target's set-up: the names the seeds use ("sheet.png", "tiles.png",
// "font.png", "fire.png"), each a small opaque PNG of its own size.
inline void putSheetImages(const Env& env) {
    struct Image {
        const char* name;
        int w, h;
    };
    static const Image kImages[] = {{"sheet.png", 64, 64}, {"tiles.png", 32, 32}, {"font.png", 64, 32},
                                    {"fire.png", 8, 8}};
    for (const Image& image : kImages) {
        std::vector<uint32_t> texels(static_cast<size_t>(image.w) * image.h);
        for (size_t i = 0; i < texels.size(); ++i) {
            texels[i] = 0x204080FFu ^ static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF00u);
        }
        const Bytes png = encodePNG(texels, image.w, image.h);
        env.put(image.name, png.data(), png.size());
    }
}

}  // namespace wkfuzz
