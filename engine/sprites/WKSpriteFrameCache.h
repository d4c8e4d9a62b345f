#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;
class WKSpriteFrame;
class WKTexture2D;

// The process-wide store of named sprite frames, filled from sprite-sheet
// property lists: one texture holding many packed images, and a list naming
// each image with its rectangle, rotation, trim offset and original size in
// one of four layouts ("metadata"/"format" 0 to 3; format 3 adds aliases).
//
// The first sheet to define a frame name keeps it. A list is read once per
// name as passed; removing its frames by file, or removing unused frames,
// lets it load again. Aliases outlive their frames: an alias whose frame is
// gone finds nothing.
//
// An unreadable list, a texture that cannot be loaded (the list is then not
// recorded, so a later call tries again) and a texture name inside the list
// that leads out of the resource folders or is absolute add nothing and are
// logged with the list's name. A list without a "frames" dictionary (a
// misspelt key, say) adds nothing and is logged once, with the list's key
// nearest "frames" when one is close. The keys are listed in
// docs/sprite-sheet-keys.md. An entry of an unknown format or that is not
// a dictionary, and an entry with a number that is not finite, are skipped
// quietly.
//
// While files are watched (WKResourceWatcher), a list read from a file is
// remembered with the frames it added, and reloadFile takes it again. Main
// thread only.
class WKSpriteFrameCache : public WKObject {
public:
    WKSpriteFrameCache();
    virtual ~WKSpriteFrameCache();

    static WKSpriteFrameCache* sharedSpriteFrameCache();
    // Releases the cache; frames held elsewhere stay alive.
    static void purgeSharedSpriteFrameCache();

    bool init();

    // Loads a sheet; its texture is "metadata"/"textureFileName" beside the
    // list, or else the list's name with its extension replaced by ".png".
    void addSpriteFramesWithFile(const char* plist);
    // Loads a sheet whose frames use the given texture.
    void addSpriteFramesWithFileTexture(const char* plist, WKTexture2D* texture);
    // Loads a sheet with the texture cache's texture for the file; nothing
    // when that cannot be loaded.
    void addSpriteFramesWithFileTextureFile(const char* plist, const char* textureFileName);
    // Adds the frames of a sheet already read.
    void addSpriteFramesWithDictionary(WKDictionary* dictionary, WKTexture2D* texture);
    // Stores the frame under the name, replacing any frame of that name.
    void addSpriteFrame(WKSpriteFrame* frame, const char* frameName);

    // The frame stored under the name, or under the frame name an alias maps
    // it to; null when neither.
    WKSpriteFrame* spriteFrameByName(const char* name);
    // The last name spriteFrameByName was asked for and held no frame of
    // (empty before the first): what a caller handed a null frame names.
    const std::string& lastMissingName() const { return m_sLastMissingName; }

    // Empties the frames, the aliases and the loaded-list record.
    void removeSpriteFrames();
    // Drops every frame only the cache holds; when any went, every list may
    // load again.
    void removeUnusedSpriteFrames();
    // Drops the frames the list names and lets it load again.
    void removeSpriteFramesFromFile(const char* plist);
    // Drops the frames the sheet's "frames" names.
    void removeSpriteFramesFromDictionary(WKDictionary* dictionary);

    // Reads the list at the full path again, when it is one this cache read
    // while files were watched: the frames it added take their new rectangles,
    // rotation, offsets, sizes and texture in place (so animations holding
    // them show the new ones), frames it newly names are added, frames it no
    // longer names leave the cache (holders keep theirs), and every sprite in
    // the director's scenes that shows one of its frames shows it anew,
    // keeping its place, actions and the rest of its state. A list that no
    // longer reads, has no frames or whose texture cannot be loaded changes
    // nothing, with one line naming it. False when the file is no list read
    // here.
    bool reloadFile(const std::string& fullPath);

    // Counts, for tests and tools.
    unsigned int getSpriteFrameCount() const;
    bool isFileLoaded(const char* plist) const;

private:
    // A list read from a file while watching: the name it was asked by,
    // whether its texture is the one the list names (else one the caller
    // gave, which it keeps), and the frames it added.
    struct Sheet {
        std::string name;
        bool textureFromList;
        std::vector<std::string> frames;
    };
    // addSpriteFramesWithDictionary, listing the names of the frames added.
    void addFrames(WKDictionary* dictionary, WKTexture2D* texture, std::vector<std::string>* added);
    void rememberSheet(const std::string& fullPath, const char* plist, bool textureFromList,
                       const std::vector<std::string>& frames);

    WKDictionary* m_pSpriteFrames;
    WKDictionary* m_pSpriteFramesAliases;
    std::set<std::string>* m_pLoadedFileNames;
    std::string m_sLastMissingName;
    // By the list's full path.
    std::map<std::string, Sheet> m_sheets;
};

}  // namespace wick
