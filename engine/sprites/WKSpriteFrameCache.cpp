/*
 * Keeps sprite frames by name, filled from sprite sheets (dictionaries read from list files) or
 * one by one. The file loaders read the list, settle its texture and pass both to addFrames, which
 * parses four sheet formats and leaves a name that is already taken alone. A second dictionary
 * maps aliases to frame names, and a set of list names stops a sheet from being read twice. While
 * the resource watcher runs, each sheet is also recorded by full path, so that reloadFile can
 * later update its frames in place and refresh the sprites that show them.
 */
#include "engine/sprites/WKSpriteFrameCache.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/WKGeometryStrings.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/nodes/WKNode.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/support/wkNearestName.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

namespace wick {

namespace {

// Made on first use and set back to null by the purge, after which the next use makes a new, empty
// cache.
WKSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// Sheet values are all texts; a missing key or a value of another kind
// reads as the empty text.
const char* textFor(WKDictionary* dict, const char* key) {
    // A null dictionary reads as empty text too, so callers can pass on the result of a failed
    // cast, as texturePathOf does with a missing "metadata".
    WKString* value = dict ? dynamic_cast<WKString*>(dict->objectForKey(std::string(key))) : nullptr;
    return value ? value->getCString() : "";
}

// Text that is no number gives 0, but texts such as "inf" or "nan" give values that are not
// finite; addFrames drops those frames through allFinite.
float realFor(WKDictionary* dict, const char* key) {
    return static_cast<float>(std::atof(textFor(dict, key)));
}

// Leading digits as an integer, saturated instead of overflowing: a sheet can
// hold any text.
long long integerFor(WKDictionary* dict, const char* key) {
    // strtoll stops at the first character that is no digit and saturates at its own range; the
    // next line narrows that to int. "12px" gives 12, and "3000000000" gives 2147483647.
    long long value = std::strtoll(textFor(dict, key), nullptr, 10);
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value);
}

// Only the empty text, "0" and "false" in exactly this spelling are off; "False" or "no" count as
// on.
bool flagFor(WKDictionary* dict, const char* key) {
    const std::string text = textFor(dict, key);
    return !(text.empty() || text == "0" || text == "false");
}

bool allFinite(const WKRect& r, const WKPoint& o, const WKSize& s) {
    const float values[] = {r.origin.x, r.origin.y, r.size.width, r.size.height, o.x, o.y, s.width, s.height};
    for (float v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The list's name with the extension of its last segment replaced by ".png";
// a dot in a folder name is not an extension.
std::string defaultTexturePath(const std::string& plist) {
    // "ui/hero.plist" gives "ui/hero.png". In "v1.2/hero" the last dot comes before the last
    // slash, so the name is kept whole and becomes "v1.2/hero.png".
    const size_t slash = plist.rfind('/');
    const size_t dot = plist.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plist + ".png";
    }
    return plist.substr(0, dot) + ".png";
}

// The list file read through the file utilities from the full path they give
// for its name: a new dictionary the caller releases, or null when the file
// is missing or not a dictionary (the file utilities' lastRefusal says why;
// the caller logs it). The path is handed back when asked for.
WKDictionary* newListDictionary(const char* plist, std::string* fullPathOut = nullptr) {
    WKFileUtils* fileUtils = WKFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(plist);
    // Handed back before the read, so the caller has the path even when null is returned;
    // removeSpriteFramesFromFile relies on that.
    if (fullPathOut) {
        *fullPathOut = fullPath;
    }
    WKFileUtils::QuietNotices quiet;
    return fileUtils->newDictionaryWithContentsOfFile(fullPath.c_str());
}

// Whether a sheet read from the file holds its "frames" dictionary; when
// not, one line naming the file, and the key it has that is nearest
// "frames" when one is close.
bool holdsFrames(WKDictionary* dict, const char* plist) {
    WKDictionary* frames = dynamic_cast<WKDictionary*>(dict->objectForKey(std::string("frames")));
    // A "frames" dictionary without text keys counts as none, the same test addFrames makes before
    // it reads the frame names.
    if (frames && frames->getKeyType() == kWKDictStr) {
        return true;
    }
    std::string hint;
    // A near name is looked for only when "frames" is missing altogether. When the key is there
    // but holds something else, the spelling is not the problem and no hint is given.
    if (!dict->objectForKey(std::string("frames")) && dict->getKeyType() == kWKDictStr) {
        std::set<std::string> keys;
        WKDictElement* element = nullptr;
        WK_DICT_FOREACH(dict, element) {
            keys.insert(element->getStrKey());
        }
        const std::string near = wkNearestName("frames", keys);
        hint = near.empty() ? std::string() : " (is " + HostQuote::quoted(near) + " meant?)";
    }
    WKLog("WKSpriteFrameCache: sprite sheet %s has no \"frames\" dictionary%s; no frames added",
          HostQuote::quoted(plist).c_str(), hint.c_str());
    return false;
}

// The texture a sheet's frames use: "metadata"/"textureFileName" beside the
// list (held to the resource folders), or else the list's name with ".png".
// "" when the name the list gives is refused (logged where refused).
std::string texturePathOf(WKDictionary* dict, const char* plist, const std::string& fullPath) {
    // The default is built from the list's name as the caller gave it, while a name from the
    // metadata is resolved against the list's full path.
    WKDictionary* metadata = dynamic_cast<WKDictionary*>(dict->objectForKey(std::string("metadata")));
    const std::string textureFileName = textFor(metadata, "textureFileName");
    if (textureFileName.empty()) {
        return defaultTexturePath(plist);
    }
    // The name comes from the file: it may not lead out of the resources.
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(textureFileName.c_str(), fullPath.c_str());
}

}  // namespace

// The collections stay null until init has run; the other methods use them without a check, so
// init has to come first.
WKSpriteFrameCache::WKSpriteFrameCache()
    : m_pSpriteFrames(nullptr), m_pSpriteFramesAliases(nullptr), m_pLoadedFileNames(nullptr) {}

WKSpriteFrameCache::~WKSpriteFrameCache() {
    WK_SAFE_RELEASE(m_pSpriteFrames);
    WK_SAFE_RELEASE(m_pSpriteFramesAliases);
    delete m_pLoadedFileNames;
}

WKSpriteFrameCache* WKSpriteFrameCache::sharedSpriteFrameCache() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new WKSpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void WKSpriteFrameCache::purgeSharedSpriteFrameCache() {
    // The shared pointer is cleared before the release, so it never points to a cache that is
    // being destroyed.
    WKSpriteFrameCache* cache = s_sharedSpriteFrameCache;
    s_sharedSpriteFrameCache = nullptr;
    WK_SAFE_RELEASE(cache);
}

// Can be called again: the old collections are released and the cache starts with empty ones.
bool WKSpriteFrameCache::init() {
    WK_SAFE_RELEASE(m_pSpriteFrames);
    WK_SAFE_RELEASE(m_pSpriteFramesAliases);
    m_pSpriteFrames = new WKDictionary();
    m_pSpriteFramesAliases = new WKDictionary();
    delete m_pLoadedFileNames;
    m_pLoadedFileNames = new std::set<std::string>();
    return true;
}

// Frames added this way belong to no list file: no name is marked as loaded, and reloadFile does
// not know them.
void WKSpriteFrameCache::addSpriteFramesWithDictionary(WKDictionary* dictionary, WKTexture2D* texture) {
    addFrames(dictionary, texture, nullptr);
}

// Adds each readable frame whose name is still free and, when added is given, appends the names
// that really went in. Sheets that overlap therefore keep the frame that came first. Entries that
// cannot be used are skipped one by one, without stopping the rest.
void WKSpriteFrameCache::addFrames(WKDictionary* dictionary, WKTexture2D* texture, std::vector<std::string>* added) {
    if (!dictionary) {
        return;
    }
    WKDictionary* metadata = dynamic_cast<WKDictionary*>(dictionary->objectForKey(std::string("metadata")));
    WKDictionary* frames = dynamic_cast<WKDictionary*>(dictionary->objectForKey(std::string("frames")));
    // A sheet without metadata, or with metadata that names no format, is read as format 0.
    const long long format = metadata ? integerFor(metadata, "format") : 0;
    if (!frames || frames->getKeyType() != kWKDictStr) {
        return;
    }

    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(frames, element) {
        const std::string frameName = element->getStrKey();
        WKDictionary* frameDict = dynamic_cast<WKDictionary*>(element->getObject());
        // Tested before anything is parsed, so a skipped frame does not register its aliases
        // either.
        if (!frameDict || m_pSpriteFrames->objectForKey(frameName)) {
            continue;
        }

        WKRect rect;
        bool rotated = false;
        WKPoint offset;
        WKSize originalSize;
        WKArray* aliases = nullptr;
        // Format 0 has one key for each number and no rotation. The original size is read as whole
        // numbers with the sign dropped: "-64" gives 64 and "32.9" gives 32.
        if (format == 0) {
            rect = WKRect(realFor(frameDict, "x"), realFor(frameDict, "y"), realFor(frameDict, "width"),
                          realFor(frameDict, "height"));
            offset = WKPoint(realFor(frameDict, "offsetX"), realFor(frameDict, "offsetY"));
            originalSize = WKSize(static_cast<float>(std::llabs(integerFor(frameDict, "originalWidth"))),
                                  static_cast<float>(std::llabs(integerFor(frameDict, "originalHeight"))));
        } else if (format == 1 || format == 2) {
            // Formats 1 and 2 pack the values into geometry texts. Only format 2 knows rotation; a
            // "rotated" key in a format 1 sheet has no effect.
            rect = WKRectFromString(textFor(frameDict, "frame"));
            rotated = format == 2 && flagFor(frameDict, "rotated");
            offset = WKPointFromString(textFor(frameDict, "offset"));
            originalSize = WKSizeFromString(textFor(frameDict, "sourceSize"));
        } else if (format == 3) {
            // Format 3 takes only the origin from "textureRect" and the size from "spriteSize": an
            // origin of (2, 4) with a sprite size of 50 by 30 gives the rectangle (2, 4, 50, 30),
            // whatever size the texture rectangle states.
            const WKSize spriteSize = WKSizeFromString(textFor(frameDict, "spriteSize"));
            const WKRect textureRect = WKRectFromString(textFor(frameDict, "textureRect"));
            rect = WKRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            rotated = flagFor(frameDict, "textureRotated");
            offset = WKPointFromString(textFor(frameDict, "spriteOffset"));
            originalSize = WKSizeFromString(textFor(frameDict, "spriteSourceSize"));
            aliases = dynamic_cast<WKArray*>(frameDict->objectForKey(std::string("aliases")));
        } else {
            // The format holds for the whole sheet, so with an unknown one every entry ends here
            // and nothing is added.
            continue;
        }
        // Comes before the aliases are stored, so a refused frame leaves no alias behind.
        if (!allFinite(rect, offset, originalSize)) {
            continue;
        }

        if (aliases && aliases->count() > 0) {
            // One string with the frame's name serves all its aliases. The dictionary keeps its
            // own references, so the one from new is given up after the loop.
            WKString* target = new WKString(frameName);
            for (unsigned int i = 0; i < aliases->count(); ++i) {
                WKString* alias = dynamic_cast<WKString*>(aliases->objectAtIndex(i));
                if (alias && alias->length() > 0) {
                    m_pSpriteFramesAliases->setObject(target, std::string(alias->getCString()));
                }
            }
            target->release();
        }

        WKSpriteFrame* frame = new WKSpriteFrame();
        frame->initWithTexture(texture, rect, rotated, offset, originalSize);
        m_pSpriteFrames->setObject(frame, frameName);
        // Leaves the dictionary as the only owner. removeUnusedSpriteFrames depends on this: a
        // retain count of 1 means that nobody outside the cache holds the frame.
        frame->release();
        if (added) {
            added->push_back(frameName);
        }
    }
}

// Records what reloadFile needs: the name the caller used, whether the texture came from the list,
// and the names this sheet added itself. Without a running watcher nothing is recorded, and
// reloadFile returns false for the path.
void WKSpriteFrameCache::rememberSheet(const std::string& fullPath, const char* plist, bool textureFromList,
                                       const std::vector<std::string>& frames) {
    if (!WKResourceWatcher::isWatching()) {
        return;
    }
    WKResourceWatcher::noteFile(fullPath);
    m_sheets[fullPath] = Sheet{plist, textureFromList, frames};
}

void WKSpriteFrameCache::addSpriteFramesWithFileTexture(const char* plist, WKTexture2D* texture) {
    // Loaded lists are compared by the text the caller passed, not by full path, so two spellings
    // of one file are two entries. The frame names then keep the second read from replacing
    // anything.
    if (!plist || m_pLoadedFileNames->count(plist)) {
        return;
    }
    std::string fullPath;
    WKDictionary* dict = newListDictionary(plist, &fullPath);
    if (!dict) {
        WKLog("WKSpriteFrameCache: cannot read the sprite sheet %s: %s", HostQuote::quoted(plist).c_str(),
              WKFileUtils::sharedFileUtils()->lastRefusal().c_str());
        // The name is not marked as loaded, so a later call tries the file again.
        return;
    }
    // A sheet without frames is said once, as one read is.
    if (holdsFrames(dict, plist)) {
        std::vector<std::string> added;
        addFrames(dict, texture, &added);
        // The false says that the texture is the caller's: a reload must take it from the frames
        // in the cache, not from the list.
        rememberSheet(fullPath, plist, false, added);
    }
    m_pLoadedFileNames->insert(plist);
    dict->release();
}

void WKSpriteFrameCache::addSpriteFramesWithFileTextureFile(const char* plist, const char* textureFileName) {
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    // The texture is loaded first, so without it the list is neither read nor marked as loaded,
    // and a later call can try both again.
    WKTexture2D* texture = cache->addImageQuietly(textureFileName);
    if (texture) {
        addSpriteFramesWithFileTexture(plist, texture);
    } else {
        WKLog("WKSpriteFrameCache: sprite sheet %s: cannot load the texture %s: %s",
              plist ? HostQuote::quoted(plist).c_str() : "(null)",
              textureFileName ? HostQuote::quoted(textureFileName).c_str() : "(null)", cache->lastRefusal().c_str());
    }
}

// Works like addSpriteFramesWithFileTexture, but the list decides the texture. That is why the
// frames are checked before the texture is loaded.
void WKSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
    if (!plist || m_pLoadedFileNames->count(plist)) {
        return;
    }
    std::string fullPath;
    WKDictionary* dict = newListDictionary(plist, &fullPath);
    if (!dict) {
        WKLog("WKSpriteFrameCache: cannot read the sprite sheet %s: %s", HostQuote::quoted(plist).c_str(),
              WKFileUtils::sharedFileUtils()->lastRefusal().c_str());
        return;
    }
    if (!holdsFrames(dict, plist)) {
        // Said once, as one read is; no texture is loaded for nothing.
        m_pLoadedFileNames->insert(plist);
        dict->release();
        return;
    }

    const std::string texturePath = texturePathOf(dict, plist, fullPath);
    WKTextureCache* cache = WKTextureCache::sharedTextureCache();
    // An empty path means that the name was refused, and nothing is loaded for it. Without a
    // texture the list is not marked as loaded, so a later call starts over.
    WKTexture2D* texture = texturePath.empty() ? nullptr : cache->addImageQuietly(texturePath.c_str());
    if (texture) {
        std::vector<std::string> added;
        addFrames(dict, texture, &added);
        rememberSheet(fullPath, plist, true, added);
        m_pLoadedFileNames->insert(plist);
    } else if (!texturePath.empty()) {
        // A refused name was logged where it was refused.
        WKLog("WKSpriteFrameCache: sprite sheet %s: cannot load the texture %s: %s; no frames added",
              HostQuote::quoted(plist).c_str(), HostQuote::quoted(texturePath, HostQuote::kPathBytes).c_str(),
              cache->lastRefusal().c_str());
    }
    dict->release();
}

// Unlike addFrames, this does not look whether the name is taken, and it ties the frame to no
// sheet.
void WKSpriteFrameCache::addSpriteFrame(WKSpriteFrame* frame, const char* frameName) {
    if (!frame || !frameName) {
        return;
    }
    m_pSpriteFrames->setObject(frame, std::string(frameName));
}

// Looks for a frame of that name first and for an alias only when there is none, so a frame hides
// an alias of the same name. An alias leads to a frame name in one step; an alias of an alias is
// not followed.
WKSpriteFrame* WKSpriteFrameCache::spriteFrameByName(const char* name) {
    if (!name) {
        return nullptr;
    }
    WKSpriteFrame* frame = dynamic_cast<WKSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(name)));
    if (!frame) {
        WKString* target = dynamic_cast<WKString*>(m_pSpriteFramesAliases->objectForKey(std::string(name)));
        if (target) {
            frame = dynamic_cast<WKSpriteFrame*>(m_pSpriteFrames->objectForKey(std::string(target->getCString())));
        }
    }
    if (!frame) {
        // Written only on a failed lookup; a lookup that succeeds leaves the earlier missing name
        // in place.
        m_sLastMissingName = name;
    }
    return frame;
}

void WKSpriteFrameCache::removeSpriteFrames() {
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    // The loaded names have to go with the frames; otherwise the add methods would take the lists
    // for loaded and leave the cache empty.
    m_pLoadedFileNames->clear();
    m_sheets.clear();
}

void WKSpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    WKDictElement* element = nullptr;
    // The loop takes the next entry before the body runs, so removing the
    // current one is safe.
    WK_DICT_FOREACH(m_pSpriteFrames, element) {
        // A count of 1 is the dictionary's own reference. Aliases are left alone: one whose frame
        // is gone finds nothing until a frame of that name is added again.
        if (element->getObject()->retainCount() == 1) {
            m_pSpriteFrames->removeObjectForElement(element);
            removed = true;
        }
    }
    if (removed) {
        // It is not known here which list a removed frame came from, so all lists may be read
        // again. Reading one again only fills in the missing frames, since addFrames skips names
        // that are still there.
        m_pLoadedFileNames->clear();
    }
}

void WKSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
    if (!plist) {
        return;
    }
    std::string fullPath;
    // The list is read again to learn the frame names, so what is removed follows the file as it
    // is now, not as it was when loaded.
    WKDictionary* dict = newListDictionary(plist, &fullPath);
    // Done before the null check, so that even a list that no longer reads is not reloaded later.
    m_sheets.erase(fullPath);
    if (!dict) {
        return;
    }
    removeSpriteFramesFromDictionary(dict);
    m_pLoadedFileNames->erase(plist);
    dict->release();
}

void WKSpriteFrameCache::removeSpriteFramesFromDictionary(WKDictionary* dictionary) {
    WKDictionary* frames =
        dictionary ? dynamic_cast<WKDictionary*>(dictionary->objectForKey(std::string("frames"))) : nullptr;
    if (!frames || frames->getKeyType() != kWKDictStr) {
        return;
    }
    // The names are collected first and removed afterwards, so the frames are not removed while a
    // dictionary is being walked. Removal goes by name alone, whoever added the frame.
    std::vector<std::string> names;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(frames, element) {
        if (m_pSpriteFrames->objectForKey(std::string(element->getStrKey()))) {
            names.push_back(element->getStrKey());
        }
    }
    for (const std::string& name : names) {
        m_pSpriteFrames->removeObjectForKey(name);
    }
}

// False means only that the path is no recorded sheet. Every other outcome is true, including a
// failed reload. The list and, where the list names it, the texture are read before the first
// frame is touched, so a failure there leaves the cache as it was.
bool WKSpriteFrameCache::reloadFile(const std::string& fullPath) {
    const auto found = m_sheets.find(fullPath);
    if (found == m_sheets.end()) {
        return false;
    }
    // A copy, because plist points into it and its frame names are still needed while the cache is
    // being changed.
    const Sheet sheet = found->second;
    const char* plist = sheet.name.c_str();
    WKDictionary* dict = nullptr;
    {
        WKFileUtils::QuietNotices quiet;
        dict = WKFileUtils::sharedFileUtils()->newDictionaryWithContentsOfFile(fullPath.c_str());
    }
    if (!dict) {
        WKLog("WKSpriteFrameCache: the sprite sheet %s no longer reads (%s); its frames stay as they were",
              HostQuote::quoted(fullPath, HostQuote::kPathBytes).c_str(),
              WKFileUtils::sharedFileUtils()->lastRefusal().c_str());
        WKResourceWatcher::noteUnreadable();
        return true;
    }
    if (!holdsFrames(dict, fullPath.c_str())) {
        dict->release();
        WKResourceWatcher::noteUnreadable();
        return true;
    }
    WKTexture2D* texture = nullptr;
    // The texture is asked for again by the list's current content, so a changed "textureFileName"
    // takes effect.
    if (sheet.textureFromList) {
        const std::string texturePath = texturePathOf(dict, plist, fullPath);
        WKTextureCache* cache = WKTextureCache::sharedTextureCache();
        texture = texturePath.empty() ? nullptr : cache->addImageQuietly(texturePath.c_str());
        if (!texture) {
            WKLog("WKSpriteFrameCache: sprite sheet %s: cannot load the texture %s: %s; its frames stay as they were",
                  HostQuote::quoted(fullPath, HostQuote::kPathBytes).c_str(),
                  HostQuote::quoted(texturePath, HostQuote::kPathBytes).c_str(), cache->lastRefusal().c_str());
            dict->release();
            WKResourceWatcher::noteUnreadable();
            return true;
        }
    } else {
        // The caller's texture, as the frames still in the cache hold it.
        for (const std::string& name : sheet.frames) {
            WKSpriteFrame* frame = dynamic_cast<WKSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
            // The first texture found is used for the whole sheet. When none of the sheet's frames
            // is left in the cache, it stays null and the new frames hold no texture.
            if (frame && !texture) {
                texture = frame->getTexture();
            }
        }
    }

    // The list read into a cache of its own, then its frames moved here.
    WKSpriteFrameCache fresh;
    // A separate, empty cache is needed because addFrames skips names that are taken: here it
    // would pass over the very frames that changed.
    fresh.init();
    std::vector<std::string> listed;
    fresh.addFrames(dict, texture, &listed);
    dict->release();
    // The names this sheet put in before; only these may be overwritten or removed below.
    const std::set<std::string> added(sheet.frames.begin(), sheet.frames.end());
    std::vector<std::string> kept;
    // Each frame changed in place, with a copy of what it was.
    std::vector<std::pair<WKSpriteFrame*, WKSpriteFrame*>> changed;
    // Say the sheet added a and b, and now lists a, c and d, where d came from another sheet. Then
    // a is changed in place, c is added, d is left alone, and the loop after this one removes b.
    // The new record is a and c.
    for (const std::string& name : listed) {
        WKSpriteFrame* next = static_cast<WKSpriteFrame*>(fresh.m_pSpriteFrames->objectForKey(name));
        WKSpriteFrame* held = dynamic_cast<WKSpriteFrame*>(m_pSpriteFrames->objectForKey(name));
        // This also brings back a frame of the sheet that was removed from the cache in the
        // meantime.
        if (!held) {
            m_pSpriteFrames->setObject(next, name);
        } else if (added.count(name)) {
            // The copy has to be taken before the init call overwrites the values. It belongs to
            // this method, which releases it at the end.
            WKSpriteFrame* before = static_cast<WKSpriteFrame*>(held->copyWithZone(nullptr));
            // Changing the same object, instead of storing a new one, gives the new values to
            // everyone who holds the frame.
            held->initWithTexture(next->getTexture(), next->getRectInPixels(), next->isRotated(),
                                  next->getOffsetInPixels(), next->getOriginalSizeInPixels());
            changed.emplace_back(held, before);
        } else {
            continue;  // another sheet's, which keeps it
        }
        kept.push_back(name);
    }
    const std::set<std::string> listedNames(listed.begin(), listed.end());
    for (const std::string& name : sheet.frames) {
        if (!listedNames.count(name)) {
            m_pSpriteFrames->removeObjectForKey(name);
        }
    }
    WKDictElement* alias = nullptr;
    // Listed aliases are set on top of the present ones; aliases that the list no longer has are
    // not taken out.
    WK_DICT_FOREACH(fresh.m_pSpriteFramesAliases, alias) {
        m_pSpriteFramesAliases->setObject(alias->getObject(), std::string(alias->getStrKey()));
    }
    m_sheets[fullPath].frames = kept;

    if (!changed.empty()) {
        WKResourceWatcher::forEachNodeInScenes([&changed](WKNode* node) {
            WKSprite* sprite = dynamic_cast<WKSprite*>(node);
            for (size_t i = 0; sprite && i < changed.size(); ++i) {
                // A sprite is matched against the copy of the old values, since the frame itself
                // already has the new ones. The return ends the work for this node only, so a
                // sprite is set at most once and is not compared with its new frame.
                if (sprite->isFrameDisplayed(changed[i].second)) {
                    sprite->setDisplayFrame(changed[i].first);
                    return;
                }
            }
        });
    }
    // Only now, after the walk through the scenes, are the old copies no longer needed.
    for (const auto& frame : changed) {
        frame.second->release();
    }
    return true;
}

// Counts frames only; aliases are not included.
unsigned int WKSpriteFrameCache::getSpriteFrameCount() const {
    return m_pSpriteFrames->count();
}

// Goes by the same text that was passed when loading. It is also true for a list that was read but
// held no frames, and false for null.
bool WKSpriteFrameCache::isFileLoaded(const char* plist) const {
    return plist && m_pLoadedFileNames->count(plist) > 0;
}

}  // namespace wick
