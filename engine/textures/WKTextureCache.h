#pragma once

#include <string>

#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;
class WKImage;
class WKTexture2D;

// The process-wide store of loaded textures, keyed by the full path the file
// utilities give for a name, so two names that resolve to the same file
// share one texture. The loader is chosen by how the name ends, letters
// compared without case: ".pvr", ".pvr.ccz" or ".pvr.gz" is PVR, ".pkm" ETC
// (never loads here), anything else an image whose type the extension gives
// (".webp" is taken as WebP; other images are recognised by their bytes). A
// name is resolved once and its file read once.
//
// The cache owns what it stores: a returned texture is not retained for the
// caller. A failed load stores nothing, so a later request tries again.
// Main thread only; all loading is synchronous.
class WKTextureCache : public WKObject {
public:
    WKTextureCache();
    virtual ~WKTextureCache();

    static WKTextureCache* sharedTextureCache();
    // Releases the cache and its hold on every texture; holders that retained
    // a texture keep it alive.
    static void purgeSharedTextureCache();

    // The texture for an image file, loaded once; null for a null name, a
    // name that cannot be read or decoded, an image larger than the maximum
    // texture size, and any ".pkm" file. A file that cannot be loaded is
    // logged in one line with the reason, unless the file utilities'
    // notices are off (WKFileUtils::setPopupNotify).
    //
    // A picture of at most WKAtlasPage::kLargestPicture pixels a side goes
    // into a shared atlas page (see WKTexture2D), so sprites of different
    // pictures draw together, unless atlases are off (setAtlasEnabled) or
    // the call says mayShareAtlas = false; such a call also takes an
    // already loaded picture out of its page. A picture that does not fit
    // a page, or converts to a format other than RGBA8888 or RGB888, keeps
    // a texture of its own; so do PVR files and images given with a key.
    WKTexture2D* addImage(const char* path, bool mayShareAtlas = true);
    // addImage without the log line, for a caller that names the file in
    // its own line with lastRefusal.
    WKTexture2D* addImageQuietly(const char* path, bool mayShareAtlas = true);
    // Whether pictures loaded from now on may go into atlas pages (on until
    // changed); pictures already in pages stay there.
    void setAtlasEnabled(bool enabled);
    bool isAtlasEnabled() const { return m_bAtlasEnabled; }
    // The PVR and ETC branches of addImage.
    WKTexture2D* addPVRImage(const char* path);
    WKTexture2D* addETCImage(const char* path);

    // A texture made from an image in memory. With a key it is stored under
    // the key's full path and owned by the cache, and a key already stored
    // returns its texture without using the image. Without a key nothing is
    // stored and the caller owns the new texture (not autoreleased). An image
    // that cannot be uploaded gives an empty texture (name 0), never stored:
    // autoreleased with a key, owned by the caller without.
    WKTexture2D* addImageWithKey(WKImage* image, const char* key);

    // The texture stored under the key's full path; null when none.
    WKTexture2D* textureForKey(const char* key);
    // Drops the entry stored under the key's full path; a null key does nothing.
    void removeTextureForKey(const char* textureKeyName);
    // Drops every texture nothing but the cache holds.
    void removeUnusedTextures();
    // Drops the entry holding this texture, whatever its key.
    void removeTexture(WKTexture2D* texture);
    // Reads the file of the texture stored under `fullPath` again, and
    // gives the texture the new pixels in place, so that everything that
    // shows it shows them (a picture in an atlas page, at its place there
    // when its size is unchanged). False when no texture comes from the file, or
    // when it no longer reads (one line names it; the old pixels stay).
    bool reloadTexture(const std::string& fullPath);

    unsigned int getTextureCount() const;
    // The GL memory of the cached textures, in bytes: each texture's pixels
    // at its format's size (a picture held in an atlas page counts in its
    // page, see WKAtlasPage, not here).
    unsigned long long getTextureBytes() const;

    // Why the last image that could not be loaded was refused ("no such
    // file", a decoder's reason, ...).
    const std::string& lastRefusal() const { return m_sLastRefusal; }

private:
    bool init();
    // Stores a texture the caller made and gives up the caller's reference.
    WKTexture2D* store(WKTexture2D* texture, const std::string& key);
    WKTexture2D* storedAt(const std::string& fullPath);
    typedef bool (WKTexture2D::*FileDataInitialiser)(const char* name, const unsigned char* bytes,
                                                     unsigned long length);
    // The PVR and ETC loads: the file read once, cached under the full path,
    // made by the given initialiser from the bytes.
    WKTexture2D* addFileImage(const char* path, FileDataInitialiser initWithFileData);
    // Reads and decodes an image file (not PVR or ETC); null, refused with
    // the reason, when it cannot.
    WKImage* decodeImage(const char* path, const std::string& key);
    // Keeps the reason and logs the one line for a file that cannot be loaded.
    void refuse(const char* name, const std::string& reason);

    WKDictionary* m_pTextures;
    std::string m_sLastRefusal;
    bool m_bAtlasEnabled;
};

}  // namespace wick
