/*
 * Encodes RGBA pixels with libwebp into memory and writes the finished bytes in one call. Both
 * public methods share one path that sets up the configuration, imports the pixels and encodes; a
 * failure on the way throws before the output file is opened.
 */
#include "tools/assetgen/WebpWriter.h"

#include <webp/encode.h>

#include <memory>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/Bitmap.h"
#include "tools/assetgen/TextFile.h"

namespace assetgen {

namespace {

void encode(const Bitmap& image, bool lossless, int quality, const std::string& path) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        throw AssetError("the WebP encoder (libwebp) does not match its header, for " + path);
    }
    if (lossless) {
        // Level 9: the smallest file libwebp makes, at a few seconds of
        // build time for the whole folder.
        WebPConfigLosslessPreset(&config, 9);
    } else {
        config.quality = static_cast<float>(quality);
        config.method = 6;
    }
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) {
        throw AssetError("the WebP encoder could not start for " + path);
    }
    // Must be set before the import, which fills either the ARGB buffer, for lossless coding, or
    // the YUV planes.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = image.width();
    picture.height = image.height();
    // Frees the pixel memory libwebp attaches to the picture, also when a later step throws; the
    // struct itself lives on the stack.
    std::unique_ptr<WebPPicture, void (*)(WebPPicture*)> held(&picture, &WebPPictureFree);
    // The last argument is the row length in bytes, four per pixel.
    if (!WebPPictureImportRGBA(&picture, image.pixels().data(), image.width() * 4)) {
        throw AssetError("the WebP encoder could not take the pixels of " + path);
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    std::unique_ptr<WebPMemoryWriter, void (*)(WebPMemoryWriter*)> out(&writer, &WebPMemoryWriterClear);
    picture.writer = WebPMemoryWrite;
    // WebPMemoryWrite finds its target through this pointer, so writer must outlive the encode
    // call.
    picture.custom_ptr = &writer;
    if (!WebPEncode(&config, &picture)) {
        throw AssetError("the WebP encoder failed on " + path + " (error " +
                         std::to_string(static_cast<int>(picture.error_code)) + ")");
    }
    // The string copies the bytes while out still owns them.
    TextFile::write(std::string(reinterpret_cast<const char*>(writer.mem), writer.size), path);
}

}  // namespace

void WebpWriter::writeLossless(const Bitmap& image, const std::string& path) { encode(image, true, 100, path); }

void WebpWriter::writeLossy(const Bitmap& image, int quality, const std::string& path) {
    encode(image, false, quality, path);
}

}  // namespace assetgen
