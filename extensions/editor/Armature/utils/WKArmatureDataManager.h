#pragma once

#include <map>
#include <string>

#include "engine/base/WKObject.h"
#include "extensions/editor/Armature/utils/WKRelativeData.h"

namespace wick {

class WKDictionary;

namespace extension {

class WKAnimationData;
class WKArmatureData;
class WKTextureData;

// The process-wide registry of armature data: armatures, animations and
// texture data by name, and per export file (the path exactly as the
// application named it) the names and sprite sheets that file brought in,
// so that one call unloads everything a file loaded. Loading goes through
// addArmatureFileInfo, which hands the file to the data reader; the
// reader's decoders register each record through the add operations.
//
// Names are shared between files: a later record replaces an earlier one of
// the same name, and unloading either file removes it. Main thread only.
class WKArmatureDataManager : public WKObject {
public:
    // The shared instance, made and initialised on the first call.
    static WKArmatureDataManager* sharedArmatureDataManager();
    // Unloads every file the shared instance knows (records, sprite sheets,
    // the reader's memory of the file) and destroys it; the next
    // sharedArmatureDataManager makes a fresh one. For tests and tools.
    static void purgeArmatureDataManager();

    ~WKArmatureDataManager() override;

    // Creates the three dictionaries.
    virtual bool init();
    // Unloads what the file brought in and lets the reader read it again.
    virtual void removeArmatureFileInfo(const char* configFilePath);

    // Loads an export file (once until it is removed) and from now on also
    // the sprite sheets exports name.
    void addArmatureFileInfo(const char* configFilePath);

    // An empty entry for the file unless it has one.
    void addRelativeData(const char* configFilePath);
    // The file's entry, made empty first when there is none.
    WKRelativeData* getRelativeData(const char* configFilePath);

    // Register the record under `id` (retained, replacing one of that name)
    // and list the name with the file. Nothing before init, or for a null
    // id or record.
    void addArmatureData(const char* id, WKArmatureData* armatureData, const char* configFilePath = nullptr);
    void addAnimationData(const char* id, WKAnimationData* animationData, const char* configFilePath = nullptr);
    void addTextureData(const char* id, WKTextureData* textureData, const char* configFilePath = nullptr);

    // The record registered under `id`, or null.
    WKArmatureData* getArmatureData(const char* id);
    // The export file the armature record registered under `id` came from;
    // "" when it came from none or there is no such record.
    const std::string& getArmatureDataFile(const char* id) const;
    WKAnimationData* getAnimationData(const char* id);
    WKTextureData* getTextureData(const char* id);

    // Drop one record (the file's list keeps the name).
    void removeArmatureData(const char* id);
    void removeAnimationData(const char* id);
    void removeTextureData(const char* id);

    // Lists the property list with the file, then loads the sheet.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = nullptr);

    bool isAutoLoadSpriteFile() const { return m_autoLoadSpriteFile; }

private:
    WKArmatureDataManager();
    WKArmatureDataManager(const WKArmatureDataManager&) = delete;
    WKArmatureDataManager& operator=(const WKArmatureDataManager&) = delete;

    WKDictionary* m_armatureDatas;
    WKDictionary* m_animationDatas;
    WKDictionary* m_textureDatas;
    bool m_autoLoadSpriteFile;
    std::map<std::string, WKRelativeData> m_relativeDatas;
    // The file of each armature record registered with one.
    std::map<std::string, std::string> m_armatureFiles;
};

}  // namespace extension
}  // namespace wick
