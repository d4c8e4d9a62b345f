/*
 * Loads PVR textures, plain or packed as .ccz or .gz, and uploads their levels to GL. A load runs
 * from initWithContentsOfFile through initWithFileData, which unpacks, to initWithData, where one
 * of two header parsers records the levels and createGLTexture uploads them. The records are
 * pointers into the caller's bytes, so the upload must finish before those bytes are freed. A
 * failed init releases the object itself, so the caller must neither use nor release it again
 * through that reference.
 */
#include "engine/textures/WKTexturePVR.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/WKConfiguration.h"
#include "engine/base/WKGeometry.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/support/ZipUtils.h"
#include "engine/textures/wkGLErrors.h"

namespace wick {

namespace {

// Spelled out rather than taken from the extension headers, which not every
// GL build carries.
const unsigned int kGL_BGRA = 0x80E1;
const unsigned int kGL_RGB_PVRTC_4BPP = 0x8C00;
const unsigned int kGL_RGB_PVRTC_2BPP = 0x8C01;
const unsigned int kGL_RGBA_PVRTC_4BPP = 0x8C02;
const unsigned int kGL_RGBA_PVRTC_2BPP = 0x8C03;
// Fills the format and type columns of compressed rows. It never reaches GL, because
// glCompressedTexImage2D takes only the internal format.
const unsigned int kNoGLEnum = 0xFFFFFFFFu;

// Both header layouts have this length: the last version 3 field read starts at byte 48 and ends
// at 52, and version 2 pixel data starts at 52.
const unsigned int kHeaderLength = 52;
const uint32_t kPVRv3Version = 0x03525650;
// No GL takes a side this long; refusing it keeps every size sum in 64 bits.
const uint32_t kMaxSide = 1u << 16;

// Each value is the index of its row in kPixelFormatInfo, so a new format needs its enumerator and
// its row at the same position.
enum {
    kBGRA8888,
    kRGBA8888,
    kRGBA4444,
    kRGBA5551,
    kRGB565,
    kRGB888,
    kA8,
    kL8,
    kLA88,
    kPVRTC2RGB,
    kPVRTC2RGBA,
    kPVRTC4RGB,
    kPVRTC4RGBA,
};

// The search tables point into this array, and isPVRTC2, isPVRTC4 and bgraAllowed compare those
// addresses. A copy of a row would therefore not be recognised as its format. The alpha column
// decides m_bHasAlpha for version 3 files only; version 2 goes by the header's alpha mask.
const wkPVRTexturePixelFormatInfo kPixelFormatInfo[] = {
    {GL_RGBA, kGL_BGRA, GL_UNSIGNED_BYTE, 32, false, true, kWKTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kWKTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kWKTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kWKTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kWKTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kWKTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kWKTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kWKTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kWKTexture2DPixelFormat_AI88},
    {kGL_RGB_PVRTC_2BPP, kNoGLEnum, kNoGLEnum, 2, true, false, kWKTexture2DPixelFormat_PVRTC2},
    {kGL_RGBA_PVRTC_2BPP, kNoGLEnum, kNoGLEnum, 2, true, true, kWKTexture2DPixelFormat_PVRTC2},
    {kGL_RGB_PVRTC_4BPP, kNoGLEnum, kNoGLEnum, 4, true, false, kWKTexture2DPixelFormat_PVRTC4},
    {kGL_RGBA_PVRTC_4BPP, kNoGLEnum, kNoGLEnum, 4, true, true, kWKTexture2DPixelFormat_PVRTC4},
};

// Version 2 pixel types, in search order; the compressed ones come last so
// that a device without PVRTC searches only the first nine.
struct V2Format {
    uint32_t id;
    const wkPVRTexturePixelFormatInfo* info;
};
// Both PVRTC types map to the RGBA rows, as there is no separate RGB type here.
const V2Format kV2Formats[] = {
    {0x1A, &kPixelFormatInfo[kBGRA8888]},  {0x12, &kPixelFormatInfo[kRGBA8888]},
    {0x10, &kPixelFormatInfo[kRGBA4444]},  {0x11, &kPixelFormatInfo[kRGBA5551]},
    {0x13, &kPixelFormatInfo[kRGB565]},    {0x15, &kPixelFormatInfo[kRGB888]},
    {0x1B, &kPixelFormatInfo[kA8]},        {0x16, &kPixelFormatInfo[kL8]},
    {0x17, &kPixelFormatInfo[kLA88]},      {0x18, &kPixelFormatInfo[kPVRTC2RGBA]},
    {0x19, &kPixelFormatInfo[kPVRTC4RGBA]},
};

// The id needs all 64 bits: the RGBA8888, RGBA4444 and RGBA5551 rows share the low half 0x61626772
// and differ only in the high half.
struct V3Format {
    uint64_t id;
    const wkPVRTexturePixelFormatInfo* info;
};
// Zero is a real id here, not a missing one: it selects 2 bpp RGB PVRTC. As in kV2Formats, the
// compressed rows must stay last.
const V3Format kV3Formats[] = {
    {0x0808080861726762ULL, &kPixelFormatInfo[kBGRA8888]},
    {0x0808080861626772ULL, &kPixelFormatInfo[kRGBA8888]},
    {0x0404040461626772ULL, &kPixelFormatInfo[kRGBA4444]},
    {0x0105050561626772ULL, &kPixelFormatInfo[kRGBA5551]},
    {0x0005060500626772ULL, &kPixelFormatInfo[kRGB565]},
    {0x0008080800626772ULL, &kPixelFormatInfo[kRGB888]},
    {0x0000000800000061ULL, &kPixelFormatInfo[kA8]},
    {0x000000080000006CULL, &kPixelFormatInfo[kL8]},
    {0x000008080000616CULL, &kPixelFormatInfo[kLA88]},
    {0, &kPixelFormatInfo[kPVRTC2RGB]},
    {1, &kPixelFormatInfo[kPVRTC2RGBA]},
    {2, &kPixelFormatInfo[kPVRTC4RGB]},
    {3, &kPixelFormatInfo[kPVRTC4RGBA]},
};

// The number of rows before the first PVRTC row in both search tables. An uncompressed format
// added to them must raise it, or the last uncompressed row is skipped on devices without PVRTC.
const unsigned int kUncompressedFormatCount = 9;

// Builds the value from single bytes, lowest first, so it depends on neither the host's byte order
// nor alignment: 50 56 52 03 (hex) gives 0x03525650. The casts come before the shifts because a
// byte promotes to int, and shifting it by 24 could reach the sign bit.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t readU64(const unsigned char* p) {
    return static_cast<uint64_t>(readU32(p)) | static_cast<uint64_t>(readU32(p + 4)) << 32;
}

bool isPVRTC2(const wkPVRTexturePixelFormatInfo* info) {
    return info == &kPixelFormatInfo[kPVRTC2RGB] || info == &kPixelFormatInfo[kPVRTC2RGBA];
}

bool isPVRTC4(const wkPVRTexturePixelFormatInfo* info) {
    return info == &kPixelFormatInfo[kPVRTC4RGB] || info == &kPixelFormatInfo[kPVRTC4RGBA];
}

// Bytes a level of the given size takes in the file. PVRTC packs blocks of
// 8 x 4 (2 bpp) or 4 x 4 (4 bpp) pixels; every other format is counted in
// single pixels. Either way a level takes at least 2 x 2 blocks.
uint64_t levelSize(const wkPVRTexturePixelFormatInfo* info, uint32_t width, uint32_t height) {
    uint64_t blockSize = 1, blocksAcross = width, blocksDown = height;
    if (isPVRTC2(info)) {
        blockSize = 32;
        blocksAcross = width / 8;
        blocksDown = height / 4;
    } else if (isPVRTC4(info)) {
        blockSize = 16;
        blocksAcross = width / 4;
        blocksDown = height / 4;
    }
    // A PVRTC block is 8 bytes at either depth: 32 * 2 / 8 or 16 * 4 / 8. At 4 bpp a 64 x 64 level
    // takes 16 * 16 * 8 = 2048 bytes, and a 4 x 4 level is raised from one block to 2 x 2, 32
    // bytes.
    return std::max<uint64_t>(blocksAcross, 2) * std::max<uint64_t>(blocksDown, 2) * (blockSize * info->bpp / 8);
}

// Rounds down but stops at 1, so a long, narrow texture keeps halving its longer side: 8 x 2 goes
// to 4 x 1, then 2 x 1, then 1 x 1.
uint32_t halve(uint32_t side) { return std::max<uint32_t>(side >> 1, 1); }

bool bgraAllowed(const wkPVRTexturePixelFormatInfo* info) {
    return info != &kPixelFormatInfo[kBGRA8888] || WKConfiguration::sharedConfiguration()->supportsBGRA8888();
}

unsigned int searchableFormats(unsigned int total) {
    return WKConfiguration::sharedConfiguration()->supportsPVRTC() ? total : kUncompressedFormatCount;
}

// The format a header names, when this GL can take it; null otherwise.
template <typename Format, size_t N, typename Id>
const wkPVRTexturePixelFormatInfo* usableFormat(const Format (&formats)[N], Id id) {
    // N is deduced from the table, so without PVRTC the search ends before the compressed rows and
    // their ids count as unknown.
    const unsigned int count = searchableFormats(static_cast<unsigned int>(N));
    for (unsigned int i = 0; i < count; ++i) {
        if (formats[i].id == id) {
            return bgraAllowed(formats[i].info) ? formats[i].info : nullptr;
        }
    }
    return nullptr;
}

bool sidesAllowed(uint32_t width, uint32_t height) {
    return width != 0 && height != 0 && width <= kMaxSide && height <= kMaxSide;
}

// Records the level of the given size that starts at `at`, cut short by the
// bytes left, and steps the size down for the next level. Returns its length.
uint64_t takeLevel(const wkPVRTexturePixelFormatInfo* info, const unsigned char* at, uint64_t left, uint32_t& w,
                   uint32_t& h, WKPVRMipmap& level) {
    // The cap at the bytes left keeps the record inside the buffer, and keeps the length within 32
    // bits for the cast below.
    const uint64_t length = std::min<uint64_t>(levelSize(info, w, h), left);
    level.address = at;
    level.len = static_cast<unsigned int>(length);
    w = halve(w);
    h = halve(h);
    return length;
}

}  // namespace

WKTexturePVR::WKTexturePVR()
    : m_uNumberOfMipmaps(0),
      m_uWidth(0),
      m_uHeight(0),
      m_uName(0),
      m_bHasAlpha(false),
      m_bHasPremultipliedAlpha(false),
      m_bForcePremultipliedAlpha(false),
      m_bRetainName(false),
      m_eFormat(kWKTexture2DPixelFormat_Default),
      m_pPixelFormatInfo(nullptr) {
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
}

// With m_bRetainName set, the GL texture outlives this object.
WKTexturePVR::~WKTexturePVR() {
    if (m_uName != 0 && !m_bRetainName) {
        wkGLDeleteTexture(m_uName);
    }
}

// Parses the version 2 header. Members change only once every check has passed, so after a refusal
// unpackPVRv3Data starts from the reset state.
bool WKTexturePVR::unpackPVRv2Data(const unsigned char* data, unsigned int len) {
    if (!data || len < kHeaderLength || std::memcmp(data + 44, "PVR!", 4) != 0) {
        return false;
    }
    const uint32_t height = readU32(data + 4);
    const uint32_t width = readU32(data + 8);
    const uint32_t flags = readU32(data + 16);
    const uint32_t dataLength = readU32(data + 20);
    const uint32_t alphaMask = readU32(data + 40);

    // Without NPOT support, a side passes only if wkNextPowerOfTwo gives it back unchanged.
    if (!WKConfiguration::sharedConfiguration()->supportsNPOT() &&
        (width != wkNextPowerOfTwo(width) || height != wkNextPowerOfTwo(height))) {
        return false;
    }

    const uint32_t pixelType = flags & 0xFF;
    const wkPVRTexturePixelFormatInfo* info = usableFormat(kV2Formats, pixelType);
    if (!info || !sidesAllowed(width, height)) {
        return false;
    }
    // The header's data length must lie within the bytes read.
    if (dataLength > len - kHeaderLength) {
        return false;
    }

    WKPVRMipmap levels[kWKPVRMipmapMax];
    unsigned int levelCount = 0;
    uint64_t consumed = 0;
    uint32_t w = width, h = height;
    // Levels are cut from the data until it runs out, without reading a level count from the
    // header. A 4 x 4 RGBA8888 file with 84 data bytes gives 64, 16 and 4; levelSize asks 16 for
    // the last, and the cap makes it 4. Each pass consumes at least one byte, so the loop ends. A
    // data length of 0 gives no levels, which createGLTexture refuses.
    while (consumed < dataLength) {
        // Data left over after the last slot is refused, as another level would be written past
        // the array.
        if (levelCount == kWKPVRMipmapMax) {
            return false;
        }
        consumed += takeLevel(info, data + kHeaderLength + consumed, dataLength - consumed, w, h, levels[levelCount]);
        ++levelCount;
    }

    adoptLevels(info, width, height, levels, levelCount);
    m_bHasAlpha = alphaMask != 0;
    return true;
}

// Parses the version 3 header, which states its level count and may have metadata between header
// and pixels.
bool WKTexturePVR::unpackPVRv3Data(const unsigned char* dataPointer, unsigned int dataLength) {
    if (!dataPointer || dataLength < kHeaderLength || readU32(dataPointer) != kPVRv3Version) {
        return false;
    }
    const uint32_t flags = readU32(dataPointer + 4);
    const uint64_t formatCode = readU64(dataPointer + 8);
    const uint32_t height = readU32(dataPointer + 24);
    const uint32_t width = readU32(dataPointer + 28);
    const uint32_t mipmapCount = readU32(dataPointer + 44);
    const uint32_t metadataLength = readU32(dataPointer + 48);

    const wkPVRTexturePixelFormatInfo* info = usableFormat(kV3Formats, formatCode);
    if (!info || !sidesAllowed(width, height) || mipmapCount > kWKPVRMipmapMax) {
        return false;
    }
    // Added in 64 bits: a metadata length of 0xFFFFFFFF would wrap to 51 in 32 bits and pass the
    // check below.
    uint64_t offset = static_cast<uint64_t>(kHeaderLength) + metadataLength;
    if (offset > dataLength) {
        return false;
    }

    WKPVRMipmap levels[kWKPVRMipmapMax];
    uint32_t w = width, h = height;
    // The cap in takeLevel keeps offset from passing dataLength, so the subtraction cannot wrap.
    // Levels stated beyond the end of the data get length 0 and are left for createGLTexture to
    // refuse.
    for (uint32_t i = 0; i < mipmapCount; ++i) {
        offset += takeLevel(info, dataPointer + offset, dataLength - offset, w, h, levels[i]);
    }

    adoptLevels(info, width, height, levels, mipmapCount);
    m_bHasAlpha = info->alpha;
    // Only this layout says whether the colours are premultiplied. For version 2 files both flags
    // keep the false set by initWithData.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (flags & 2) != 0;
    return true;
}

// Both parsers hand over at most kWKPVRMipmapMax levels, the room the copy relies on. It copies
// the records, not the pixels.
void WKTexturePVR::adoptLevels(const wkPVRTexturePixelFormatInfo* info, unsigned int width, unsigned int height,
                               const WKPVRMipmap* levels, unsigned int count) {
    m_pPixelFormatInfo = info;
    m_eFormat = info->pixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    m_uNumberOfMipmaps = count;
    std::copy(levels, levels + count, m_asMipmaps);
}

bool WKTexturePVR::createGLTexture() {
    // Without a level there would be a texture name and no image: refuse.
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo) {
        return false;
    }
    const wkPVRTexturePixelFormatInfo* info = m_pPixelFormatInfo;
    if (info->compressed && !WKConfiguration::sharedConfiguration()->supportsPVRTC()) {
        return false;
    }
    if (m_uName != 0) {
        wkGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    // An error left by earlier GL calls would otherwise be taken for a failure of this upload by
    // the glGetError check below.
    wkDrainGLErrors();

    // Rows in the file are not padded. With GL's default alignment of 4, a row of three RGB888
    // pixels would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint name = 0;
    glGenTextures(1, &name);
    // Stored before anything can fail, so after a failed upload the destructor deletes the name.
    m_uName = name;
    wkGLBindTexture2D(m_uName);
    // A mipmap filter needs the smaller levels; with only the base level the texture would
    // normally be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Repeats the halving done in takeLevel, so each record is uploaded at the size it was
    // measured for.
    uint32_t w = m_uWidth, h = m_uHeight;
    for (unsigned int i = 0; i < m_uNumberOfMipmaps; ++i) {
        const WKPVRMipmap& level = m_asMipmaps[i];
        if (info->compressed) {
            // GL reads exactly the length given and checks it against the size.
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), info->internalFormat,
                                   static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                   static_cast<GLsizei>(level.len), level.address);
        } else {
            // An uncompressed upload reads the whole level whatever its recorded
            // length: a level cut short by the end of the file would make GL
            // read past the loaded bytes.
            const uint64_t needed = static_cast<uint64_t>(w) * h * (info->bpp / 8);
            // The need is counted in real pixels, without levelSize's minimum of 2 x 2: a 1 x 1
            // RGBA8888 level cut to 4 bytes passes, while one cut to 3 is refused.
            if (level.len < needed) {
                return false;
            }
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(info->internalFormat),
                         static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, info->format, info->type,
                         level.address);
        }
        if (glGetError() != GL_NO_ERROR) {
            return false;
        }
        w = halve(w);
        h = halve(h);
    }
    return true;
}

// Checks only the signatures, so a recognised file may still fail to load, for example for its
// format or size.
bool WKTexturePVR::recognises(const unsigned char* bytes, size_t length) {
    if (!bytes || length < kHeaderLength) {
        return false;
    }
    return std::memcmp(bytes + 44, "PVR!", 4) == 0 || readU32(bytes) == kPVRv3Version;
}

bool WKTexturePVR::initWithContentsOfFile(const char* path) {
    unsigned long size = 0;
    unsigned char* bytes = path ? WKFileUtils::sharedFileUtils()->getFileData(path, "rb", &size) : nullptr;
    // A null path or an unreadable file also goes through here, so that initWithFileData does the
    // release a failed init owes.
    const bool ok = initWithFileData(path, bytes, size);
    delete[] bytes;
    return ok;
}

bool WKTexturePVR::initWithFileData(const char* name, const unsigned char* fileBytes, unsigned long fileLength) {
    // The upper limit protects the casts to unsigned int below, which would silently shorten a
    // longer file.
    if (!name || !fileBytes || fileLength == 0 || fileLength > 0xFFFFFFFFul) {
        release();
        return false;
    }
    // The container is told by the end of the name alone.
    const std::string fileName(name);
    unsigned char* unpacked = nullptr;
    int length = 0;
    if (WKFileUtils::nameEndsWith(fileName, ".ccz")) {
        length = ZipUtils::inflateCCZData(fileBytes, fileLength, &unpacked);
    } else if (WKFileUtils::nameEndsWith(fileName, ".gz")) {
        length = ZipUtils::inflateGZipData(fileBytes, static_cast<unsigned int>(fileLength), &unpacked);
    } else {
        // No release on failure here or after the unpacked load: initWithData has already done it,
        // and a second would drop a reference too many.
        return initWithData(fileBytes, static_cast<unsigned int>(fileLength));
    }
    if (length <= 0 || !unpacked) {
        std::free(unpacked);
        release();
        return false;
    }
    const bool ok = initWithData(unpacked, static_cast<unsigned int>(length));
    // Unpacked buffers are returned with free, while bytes from getFileData take delete[]; the two
    // must not be mixed.
    std::free(unpacked);
    return ok;
}

bool WKTexturePVR::initWithData(const unsigned char* bytes, unsigned int len) {
    if (!bytes || len == 0) {
        release();
        return false;
    }

    // A GL texture of an earlier load is replaced by createGLTexture.
    m_uNumberOfMipmaps = 0;
    m_uWidth = m_uHeight = 0;
    m_pPixelFormatInfo = nullptr;
    m_bHasAlpha = false;
    m_bForcePremultipliedAlpha = false;
    m_bHasPremultipliedAlpha = false;
    m_bRetainName = false;

    // GL is touched only after one of the parsers has accepted the bytes.
    const bool ok = (unpackPVRv2Data(bytes, len) || unpackPVRv3Data(bytes, len)) && createGLTexture();
    // The level records point into the caller's bytes, which may go now.
    m_uNumberOfMipmaps = ok ? m_uNumberOfMipmaps : 0;
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    if (!ok) {
        // This may destroy the object, so no member may be read after it.
        release();
        return false;
    }
    return true;
}

}  // namespace wick
