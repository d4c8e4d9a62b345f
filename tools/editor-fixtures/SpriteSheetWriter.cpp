/*
 * Packs solid-colour frames into one row, left to right without gaps, and writes the image with a
 * plist that tells where each frame lies. png() and plist() each work out the left edges by adding
 * up widths in the order of m_frames, so both must walk the list the same way or the rectangles
 * would name the wrong pixels. encodePng works in memory, and writeBytes and writeText do the file
 * output, throwing on failure.
 */
#include "tools/editor-fixtures/SpriteSheetWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace editorfixtures {

namespace {

// libpng calls this with each piece of output; the pointer it hands back is the vector registered
// by png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Does nothing because the output is memory. It is still passed, since libpng would otherwise use
// its default flush, which expects a FILE.
void flush(png_structp) {}

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

}  // namespace

// Expects width * height * 4 bytes, rows from the top without padding; the size is not checked
// here.
std::vector<unsigned char> encodePng(const std::vector<unsigned char>& rgba, int width, int height) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not start");
    }
    // With no error handler installed, libpng reports failure by jumping back to this point, so it
    // must be set before the encoding calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not encode");
    }
    png_set_write_fn(png, &out, appendBytes, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

int SpriteSheetWriter::width() const {
    int total = 0;
    for (const Frame& frame : m_frames) {
        total += frame.width;
    }
    // PNG does not allow a zero dimension, so a sheet without frames becomes one transparent
    // pixel.
    return std::max(total, 1);
}

int SpriteSheetWriter::height() const {
    int tallest = 1;
    for (const Frame& frame : m_frames) {
        tallest = std::max(tallest, frame.height);
    }
    return tallest;
}

std::vector<unsigned char> SpriteSheetWriter::png() const {
    const int w = width();
    const int h = height();
    // Starting from zeros leaves the space below shorter frames fully transparent.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0);
    int left = 0;
    for (const Frame& frame : m_frames) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // With frames 40, 40 and 30 wide, w is 110 and the third frame starts at left 80,
                // so its second row begins at texel 190, byte 760.
                unsigned char* texel = &rgba[(static_cast<size_t>(y) * w + left + x) * 4];
                texel[0] = static_cast<unsigned char>(frame.rgba >> 24);
                texel[1] = static_cast<unsigned char>(frame.rgba >> 16);
                texel[2] = static_cast<unsigned char>(frame.rgba >> 8);
                texel[3] = static_cast<unsigned char>(frame.rgba);
            }
        }
        left += frame.width;
    }
    return encodePng(rgba, w, h);
}

// Names go into the XML as they are, so they must not contain characters that need escaping, such
// as & or <.
std::string SpriteSheetWriter::plist(const std::string& textureFileName) const {
    std::string frames;
    int left = 0;
    for (const Frame& frame : m_frames) {
        const std::string size = "{" + std::to_string(frame.width) + "," + std::to_string(frame.height) + "}";
        frames += "<key>" + frame.name + "</key><dict>";
        frames += "<key>frame</key><string>" + rectText(left, 0, frame.width, frame.height) + "</string>";
        frames += "<key>offset</key><string>{0,0}</string>";
        frames += "<key>rotated</key><false/>";
        frames += "<key>sourceColorRect</key><string>" + rectText(0, 0, frame.width, frame.height) + "</string>";
        frames += "<key>sourceSize</key><string>" + size + "</string>";
        frames += "</dict>";
        left += frame.width;
    }
    std::string metadata = "<key>format</key><integer>2</integer>";
    // An empty name leaves the key out altogether.
    if (!textureFileName.empty()) {
        metadata += "<key>textureFileName</key><string>" + textureFileName + "</string>";
    }
    metadata += "<key>size</key><string>{" + std::to_string(width()) + "," + std::to_string(height()) + "}</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict>\n</plist>\n";
}

void SpriteSheetWriter::writeFiles(const std::string& stem) const {
    writeBytes(stem + ".png", png());
    const size_t slash = stem.rfind('/');
    // The plist names the image without its folder: stem "sheets/pose" gives "pose.png", the file
    // written beside it.
    const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
    writeText(stem + ".plist", plist(base + ".png"));
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    // An empty vector may have a null data pointer, so fwrite is skipped and an empty file
    // results. The file is closed before the count is checked, so the throw leaks no handle.
    const size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (written != bytes.size()) {
        throw std::runtime_error("short write to " + path);
    }
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

}  // namespace editorfixtures
