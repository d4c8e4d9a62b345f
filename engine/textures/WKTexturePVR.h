#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/WKObject.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

// How one PVR pixel format is uploaded.
struct wkPVRTexturePixelFormatInfo {
    unsigned int internalFormat;
    unsigned int format;
    unsigned int type;
    unsigned int bpp;
    bool compressed;
    bool alpha;
    WKTexture2DPixelFormat pixelFormat;
};

// One mipmap level: a span of the loaded file bytes.
struct WKPVRMipmap {
    const unsigned char* address;
    unsigned int len;
};

enum {
    kWKPVRMipmapMax = 16,
};

// Loads a PowerVR texture file (version 2 with the "PVR!" tag, or version 3),
// plain or packed in a CCZ or gzip container, splits its payload into mipmap
// levels and uploads them to a new GL texture. A texture takes the GL name
// over by setting retain-name before releasing the loader.
//
// Every header field is checked against the bytes read: a file whose data,
// metadata or levels run past its end, that needs more than 16 levels, or
// whose format the device cannot take is refused quietly.
// Main (GL) thread only.
class WKTexturePVR : public WKObject {
public:
    WKTexturePVR();
    virtual ~WKTexturePVR();

    // Whether the bytes are a PVR file: version 2 (the "PVR!" tag) or 3.
    static bool recognises(const unsigned char* bytes, size_t length);

    // Each init loads, unpacks and uploads. On failure the loader has
    // released itself: the caller must not release it again.
    // The file at the path, read through the file utilities.
    bool initWithContentsOfFile(const char* path);
    // A file's bytes: when its name ends in ".ccz" they are a CCZ container,
    // when it ends in ".gz" gzip data, otherwise the PVR file itself.
    bool initWithFileData(const char* name, const unsigned char* fileBytes, unsigned long fileLength);
    // The bytes of a PVR file (not kept after the call).
    bool initWithData(const unsigned char* bytes, unsigned int length);

    // Fill the level records from a whole file's bytes; false when the bytes
    // are not such a file or do not hold what the header promises.
    bool unpackPVRv2Data(const unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(const unsigned char* dataPointer, unsigned int dataLength);
    // Uploads the recorded levels; false without levels, for a compressed
    // format the device cannot take, or on a GL error.
    bool createGLTexture();

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcePremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    WKTexture2DPixelFormat getFormat() const { return m_eFormat; }
    bool isRetainName() const { return m_bRetainName; }
    // Set: the destructor leaves the GL texture alone.
    void setRetainName(bool retainName) { m_bRetainName = retainName; }
    const WKPVRMipmap& getMipmap(unsigned int level) const { return m_asMipmaps[level]; }

protected:
    WKPVRMipmap m_asMipmaps[kWKPVRMipmapMax];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    unsigned int m_uName;
    bool m_bHasAlpha;
    bool m_bHasPremultipliedAlpha;
    bool m_bForcePremultipliedAlpha;
    bool m_bRetainName;
    WKTexture2DPixelFormat m_eFormat;
    const wkPVRTexturePixelFormatInfo* m_pPixelFormatInfo;

private:
    // Takes the format, size and levels both header versions yield.
    void adoptLevels(const wkPVRTexturePixelFormatInfo* info, unsigned int width, unsigned int height,
                     const WKPVRMipmap* levels, unsigned int count);
};

}  // namespace wick
