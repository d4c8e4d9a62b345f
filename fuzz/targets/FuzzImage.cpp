// Images: the bytes decoded as each image type a caller may name, then,
// for a small picture, a texture made from it under each pixel format that
// images are converted to.
#include "engine/platform/WKImage.h"
#include "engine/textures/WKTexture2D.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

namespace {

const WKImage::WKImageFormat kTypes[] = {WKImage::kFmtJpg, WKImage::kFmtPng, WKImage::kFmtTiff, WKImage::kFmtWebp,
                                         WKImage::kFmtRawData, WKImage::kFmtUnknown};

const WKTexture2DPixelFormat kFormats[] = {
    kWKTexture2DPixelFormat_RGBA8888, kWKTexture2DPixelFormat_RGB888, kWKTexture2DPixelFormat_RGB565,
    kWKTexture2DPixelFormat_A8,       kWKTexture2DPixelFormat_I8,     kWKTexture2DPixelFormat_AI88,
    kWKTexture2DPixelFormat_RGBA4444, kWKTexture2DPixelFormat_RGB5A1};

}  // namespace

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    // The first byte picks the type and, for raw data, the picture's sides.
    wkfuzz::Input in(data, size);
    const uint8_t pick = in.byte();
    const WKImage::WKImageFormat type = kTypes[pick % 6];
    const int w = 1 + (pick >> 3 & 7), h = 1 + (pick >> 5);
    WKImage* image = new WKImage();
    if (image->initWithImageData(in.data(), static_cast<int>(in.size()), type, w, h, 8) &&
        static_cast<long>(image->getWidth()) * image->getHeight() <= 128 * 128) {
        for (WKTexture2DPixelFormat format : kFormats) {
            WKTexture2D::setDefaultAlphaPixelFormat(format);
            WKTexture2D* texture = new WKTexture2D();
            texture->initWithImage(image);
            texture->release();
        }
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA8888);
    }
    image->release();
    env.drain();
}
