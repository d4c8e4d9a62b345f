#include "engine/textures/WKTextureCache.h"

#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKFrameStats.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/WKImageDecoder.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

namespace {

WKTextureCache* s_sharedTextureCache = nullptr;

std::string fullPathOf(const char* name) {
    return name ? WKFileUtils::sharedFileUtils()->fullPathForFilename(name) : std::string();
}

// Why the file utilities could not give a file's bytes: what is at the path
// they read (for a name found nowhere, its place in the resource folder).
std::string unreadReason(const char* name, const std::string& fullPath) {
    return WKFileUtils::unreadReason(name, WKFileUtils::sharedFileUtils()->pathToRead(fullPath.c_str()),
                                     "the file cannot be read");
}

// Drops every entry whose texture passes the test. The keys are collected
// first: removing while walking the table would skip entries.
template <typename Test>
void removeWhere(WKDictionary* textures, Test test) {
    std::vector<std::string> keys;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(textures, element) {
        if (test(element->getObject())) {
            keys.push_back(element->getStrKey());
        }
    }
    for (const std::string& key : keys) {
        textures->removeObjectForKey(key);
    }
}

}  // namespace

WKTextureCache::WKTextureCache() : m_pTextures(nullptr), m_bAtlasEnabled(true) {}

WKTextureCache::~WKTextureCache() {
    WK_SAFE_RELEASE(m_pTextures);
}

bool WKTextureCache::init() {
    m_pTextures = new WKDictionary();
    return true;
}

WKTextureCache* WKTextureCache::sharedTextureCache() {
    if (!s_sharedTextureCache) {
        s_sharedTextureCache = new WKTextureCache();
        s_sharedTextureCache->init();
    }
    return s_sharedTextureCache;
}

void WKTextureCache::purgeSharedTextureCache() {
    WK_SAFE_RELEASE_NULL(s_sharedTextureCache);
}

void WKTextureCache::refuse(const char* name, const std::string& reason) {
    m_sLastRefusal = reason;
    if (WKFileUtils::sharedFileUtils()->isPopupNotify()) {
        WKLog("WKTextureCache: cannot load the image %s: %s", HostQuote::quotedPath(name ? name : "").c_str(), reason.c_str());
    }
}

WKTexture2D* WKTextureCache::store(WKTexture2D* texture, const std::string& key) {
    WKResourceWatcher::noteFile(key);
    m_pTextures->setObject(texture, key);
    texture->release();
    return texture;
}

WKTexture2D* WKTextureCache::storedAt(const std::string& key) {
    return static_cast<WKTexture2D*>(m_pTextures->objectForKey(key));
}

WKTexture2D* WKTextureCache::addImage(const char* path, bool mayShareAtlas) {
    const std::string key = fullPathOf(path);
    if (key.empty()) {
        if (path) {
            refuse(path, "no such file");
        }
        return nullptr;
    }
    if (WKTexture2D* texture = storedAt(key)) {
        if (!mayShareAtlas) {
            texture->leaveAtlasPage();
        }
        return texture;
    }

    // Read, decoded and taken to GL here, on the main thread: one event in a
    // trace, the upload inside it another.
    const WKFrameStats::WorkScope traced("texture load", "load", WKFrameStats::kWorkMain, path);
    // The loader is chosen by the end of the name: a folder called "x.pvr"
    // says nothing about the files in it.
    if (WKFileUtils::nameEndsWith(key, ".pvr") || WKFileUtils::nameEndsWith(key, ".pvr.ccz") ||
        WKFileUtils::nameEndsWith(key, ".pvr.gz")) {
        return addPVRImage(key.c_str());
    }
    if (WKFileUtils::nameEndsWith(key, ".pkm")) {
        return addETCImage(key.c_str());
    }
    WKImage* image = decodeImage(path, key);
    if (!image) {
        return nullptr;
    }
    WKTexture2D* result = nullptr;
    WKTexture2D* texture = new WKTexture2D();
    bool made = false;
    {
        const WKFrameStats::WorkScope upload("texture upload", "load", WKFrameStats::kWorkMain, path);
        made = (mayShareAtlas && m_bAtlasEnabled && WKLaunchCheck::hasGLContext() && texture->initInAtlasPage(image)) ||
               texture->initWithImage(image);
    }
    if (made) {
        result = store(texture, key);
    } else if (!WKLaunchCheck::hasGLContext()) {
        // The file is fine: the program loads before its launcher.
        WKLaunchCheck::logBeforeLauncher("a texture is made");
        refuse(path, "there is no GL context yet");
        texture->release();
    } else {
        refuse(path, "no texture can be made of it");
        texture->release();
    }
    image->release();
    return result;
}

WKImage* WKTextureCache::decodeImage(const char* path, const std::string& key) {
    WKImage::WKImageFormat type = WKImage::kFmtUnknown;
    if (WKFileUtils::nameEndsWith(key, ".png")) {
        type = WKImage::kFmtPng;
    } else if (WKFileUtils::nameEndsWith(key, ".jpg") || WKFileUtils::nameEndsWith(key, ".jpeg")) {
        type = WKImage::kFmtJpg;
    } else if (WKFileUtils::nameEndsWith(key, ".tif") || WKFileUtils::nameEndsWith(key, ".tiff")) {
        type = WKImage::kFmtTiff;
    } else if (WKFileUtils::nameEndsWith(key, ".webp")) {
        type = WKImage::kFmtWebp;
    }

    // The file is read once, here, and decoded from the bytes.
    unsigned long size = 0;
    unsigned char* bytes = WKFileUtils::sharedFileUtils()->getFileData(key.c_str(), "rb", &size);
    WKImage* image = new WKImage();
    WKImageDecoder::ReasonScope decoding;
    bool decoded = false;
    if (!bytes) {
        refuse(path, unreadReason(path, key));
    } else if (size == 0) {
        refuse(path, "the file is empty");
    } else if (size > 0x7FFFFFFFul) {
        refuse(path, "the file is over 2 GB");
    } else if (!image->initWithImageData(bytes, static_cast<int>(size), type, 0, 0, 8)) {
        refuse(path, decoding.reason().empty() ? "not a PNG, JPEG, TIFF or WebP picture, or a damaged one"
                                                    : decoding.reason());
    } else {
        decoded = true;
    }
    delete[] bytes;
    if (!decoded) {
        image->release();
        return nullptr;
    }
    return image;
}

bool WKTextureCache::reloadTexture(const std::string& fullPath) {
    WKTexture2D* held = storedAt(fullPath);
    if (!held) {
        return false;
    }
    if (held->isInAtlasPage()) {
        // A picture of the same size is written over its place in the page:
        // every sprite showing it keeps its coordinates.
        WKImage* image = decodeImage(fullPath.c_str(), fullPath);
        if (!image) {
            WKResourceWatcher::noteUnreadable();
            return false;
        }
        const bool rewritten = held->rewriteInPage(image);
        image->release();
        if (rewritten) {
            return true;
        }
    }
    // Read as a new entry under the same key, a texture of its own; the
    // texture that nodes hold then takes its pixels and goes back under the
    // key.
    held->retain();
    m_pTextures->removeObjectForKey(fullPath);
    WKTexture2D* fresh = addImage(fullPath.c_str(), false);
    if (fresh) {
        held->takePixelsFrom(fresh);
    } else {
        WKResourceWatcher::noteUnreadable();
    }
    m_pTextures->setObject(held, fullPath);
    held->release();
    return fresh != nullptr;
}

WKTexture2D* WKTextureCache::addImageQuietly(const char* path, bool mayShareAtlas) {
    WKFileUtils::QuietNotices quiet;
    return addImage(path, mayShareAtlas);
}

void WKTextureCache::setAtlasEnabled(bool enabled) { m_bAtlasEnabled = enabled; }

WKTexture2D* WKTextureCache::addPVRImage(const char* path) {
    return addFileImage(path, &WKTexture2D::initWithPVRFileData);
}

WKTexture2D* WKTextureCache::addETCImage(const char* path) {
    return addFileImage(path, &WKTexture2D::initWithETCFileData);
}

WKTexture2D* WKTextureCache::addFileImage(const char* path, FileDataInitialiser initWithFileData) {
    // Stored under the full path, like every other entry, whichever form of
    // the name the caller used.
    const std::string key = fullPathOf(path);
    if (key.empty()) {
        if (path) {
            refuse(path, "no such file");
        }
        return nullptr;
    }
    if (WKTexture2D* texture = storedAt(key)) {
        return texture;
    }
    unsigned long size = 0;
    unsigned char* bytes = WKFileUtils::sharedFileUtils()->getFileData(key.c_str(), "rb", &size);
    WKTexture2D* result = nullptr;
    WKTexture2D* texture = new WKTexture2D();
    if (!bytes) {
        refuse(path, unreadReason(path, key));
        texture->release();
    } else if ((texture->*initWithFileData)(key.c_str(), bytes, size)) {
        result = store(texture, key);
    } else {
        refuse(path, "not a compressed texture of its kind, or a damaged one");
        texture->release();
    }
    delete[] bytes;
    return result;
}

WKTexture2D* WKTextureCache::addImageWithKey(WKImage* image, const char* key) {
    std::string forKey;
    if (key) {
        forKey = fullPathOf(key);
        if (WKTexture2D* texture = storedAt(forKey)) {
            return texture;
        }
    }
    WKTexture2D* texture = new WKTexture2D();
    const bool uploaded = texture->initWithImage(image);
    if (!key) {
        return texture;
    }
    if (!uploaded) {
        // Storing the empty texture would answer every later request for the
        // key with it; hand it out for this call only.
        texture->autorelease();
        return texture;
    }
    return store(texture, forKey);
}

WKTexture2D* WKTextureCache::textureForKey(const char* key) {
    if (!key) {
        return nullptr;
    }
    return storedAt(fullPathOf(key));
}

void WKTextureCache::removeTextureForKey(const char* textureKeyName) {
    if (!textureKeyName) {
        return;
    }
    m_pTextures->removeObjectForKey(fullPathOf(textureKeyName));
}

void WKTextureCache::removeUnusedTextures() {
    const WKFrameStats::WorkScope traced("texture collection", "textures", 0);
    removeWhere(m_pTextures, [](WKObject* texture) { return texture->retainCount() == 1; });
}

void WKTextureCache::removeTexture(WKTexture2D* texture) {
    if (!texture) {
        return;
    }
    removeWhere(m_pTextures, [texture](WKObject* stored) { return stored == texture; });
}

unsigned int WKTextureCache::getTextureCount() const {
    return m_pTextures->count();
}

unsigned long long WKTextureCache::getTextureBytes() const {
    unsigned long long bytes = 0;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(m_pTextures, element) {
        WKTexture2D* texture = static_cast<WKTexture2D*>(element->getObject());
        if (texture->getName() != 0 && !texture->isInAtlasPage()) {
            bytes += static_cast<unsigned long long>(texture->getPixelsWide()) * texture->getPixelsHigh() *
                     WKTexture2D::bitsPerPixelForFormat(texture->getPixelFormat()) / 8;
        }
    }
    return bytes;
}

}  // namespace wick
