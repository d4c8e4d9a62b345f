/*
 * Files each record in a dictionary by name and, when a config path is given, notes the name under
 * that path as well. Loading starts in addArmatureFileInfo, which leaves the reading to the data
 * reader; removal walks the noted names backwards into the dictionaries and the sprite-frame
 * cache. The two sides are only loosely tied: removing a single record does not touch the file's
 * list, and a record added without a path is in no list. Armatures alone also have a map from name
 * to source file, which has to change together with their dictionary.
 */
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"

#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"
#include "extensions/editor/Armature/utils/WKSpriteFrameCacheHelper.h"

namespace wick {
namespace extension {

namespace {

WKArmatureDataManager* s_sharedManager = nullptr;

// The shared guard for the add operations: a missing dictionary, as before init, or a null id or
// record stores nothing.
void store(WKDictionary* dictionary, const char* id, WKObject* record) {
    if (dictionary && id && record) {
        dictionary->setObject(record, id);
    }
}

WKObject* lookUp(WKDictionary* dictionary, const char* id) {
    return dictionary && id ? dictionary->objectForKey(std::string(id)) : nullptr;
}

void drop(WKDictionary* dictionary, const char* id) {
    if (dictionary && id) {
        dictionary->removeObjectForKey(std::string(id));
    }
}

}  // namespace

WKArmatureDataManager* WKArmatureDataManager::sharedArmatureDataManager() {
    if (!s_sharedManager) {
        s_sharedManager = new WKArmatureDataManager();
        if (!s_sharedManager->init()) {
            delete s_sharedManager;
            // Reset so that a later call tries again instead of returning the deleted object.
            s_sharedManager = nullptr;
        }
    }
    return s_sharedManager;
}

void WKArmatureDataManager::purgeArmatureDataManager() {
    if (!s_sharedManager) {
        return;
    }
    // The paths are copied out first because removeArmatureFileInfo erases from m_relativeDatas,
    // which would invalidate an iterator walking it.
    std::vector<std::string> files;
    for (const auto& entry : s_sharedManager->m_relativeDatas) {
        files.push_back(entry.first);
    }
    for (const std::string& file : files) {
        s_sharedManager->removeArmatureFileInfo(file.c_str());
    }
    // Drops the creation reference, and only after the loop, which still works through the
    // instance.
    s_sharedManager->release();
    s_sharedManager = nullptr;
}

WKArmatureDataManager::WKArmatureDataManager()
    : m_armatureDatas(nullptr), m_animationDatas(nullptr), m_textureDatas(nullptr), m_autoLoadSpriteFile(false) {}

WKArmatureDataManager::~WKArmatureDataManager() {
    for (WKDictionary* dictionary : {m_armatureDatas, m_animationDatas, m_textureDatas}) {
        // The pointers are null if init never ran.
        if (dictionary) {
            dictionary->removeAllObjects();
            dictionary->release();
        }
    }
    m_relativeDatas.clear();
    m_armatureFiles.clear();
}

bool WKArmatureDataManager::init() {
    m_armatureDatas = new WKDictionary();
    m_animationDatas = new WKDictionary();
    m_textureDatas = new WKDictionary();
    return true;
}

void WKArmatureDataManager::addArmatureFileInfo(const char* configFilePath) {
    if (!configFilePath) {
        return;
    }
    // Made before reading, so even a file that registers no record has an entry and
    // purgeArmatureDataManager will find it.
    addRelativeData(configFilePath);
    // Set before the reader starts, so the flag already holds while this file is being read. It is
    // not cleared when files are removed.
    m_autoLoadSpriteFile = true;
    WKDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

// For a path that was never added, the lookup makes an empty entry, the loops do nothing and the
// entry is erased again; the reader is still told.
void WKArmatureDataManager::removeArmatureFileInfo(const char* configFilePath) {
    if (!configFilePath) {
        return;
    }
    // A copy: the entry goes before the reader is told.
    const WKRelativeData data = *getRelativeData(configFilePath);
    for (const std::string& name : data.armatures) {
        removeArmatureData(name.c_str());
    }
    for (const std::string& name : data.animations) {
        removeAnimationData(name.c_str());
    }
    for (const std::string& name : data.textures) {
        removeTextureData(name.c_str());
    }
    for (const std::string& plist : data.plistFiles) {
        WKSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
    }
    m_relativeDatas.erase(configFilePath);
    WKDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void WKArmatureDataManager::addRelativeData(const char* configFilePath) {
    if (configFilePath) {
        // emplace leaves an existing entry alone, so naming a file again does not lose the names
        // already listed for it.
        m_relativeDatas.emplace(configFilePath, WKRelativeData());
    }
}

WKRelativeData* WKArmatureDataManager::getRelativeData(const char* configFilePath) {
    // The result is never null, and a null path shares the entry of the empty path. Map entries do
    // not move when others are added, so the pointer holds until this entry is erased.
    return &m_relativeDatas[configFilePath ? configFilePath : ""];
}

void WKArmatureDataManager::addArmatureData(const char* id, WKArmatureData* armatureData, const char* configFilePath) {
    if (!m_armatureDatas || !id || !armatureData) {
        return;
    }
    if (configFilePath) {
        getRelativeData(configFilePath)->armatures.push_back(id);
        m_armatureFiles[id] = configFilePath;
    } else {
        // The new record came from no file, so the old origin must go. If "hero" came from a.xml
        // and is then added without a path, getArmatureDataFile gives "" for it, yet unloading
        // a.xml still removes it because that list keeps the name.
        m_armatureFiles.erase(id);
    }
    store(m_armatureDatas, id, armatureData);
}

void WKArmatureDataManager::addAnimationData(const char* id, WKAnimationData* animationData,
                                             const char* configFilePath) {
    if (!m_animationDatas || !id || !animationData) {
        return;
    }
    // Unlike armatures, animations and textures have no map back to their file; the list is the
    // only link.
    if (configFilePath) {
        getRelativeData(configFilePath)->animations.push_back(id);
    }
    store(m_animationDatas, id, animationData);
}

void WKArmatureDataManager::addTextureData(const char* id, WKTextureData* textureData, const char* configFilePath) {
    if (!m_textureDatas || !id || !textureData) {
        return;
    }
    if (configFilePath) {
        getRelativeData(configFilePath)->textures.push_back(id);
    }
    store(m_textureDatas, id, textureData);
}

WKArmatureData* WKArmatureDataManager::getArmatureData(const char* id) {
    return static_cast<WKArmatureData*>(lookUp(m_armatureDatas, id));
}

WKAnimationData* WKArmatureDataManager::getAnimationData(const char* id) {
    return static_cast<WKAnimationData*>(lookUp(m_animationDatas, id));
}

WKTextureData* WKArmatureDataManager::getTextureData(const char* id) {
    return static_cast<WKTextureData*>(lookUp(m_textureDatas, id));
}

const std::string& WKArmatureDataManager::getArmatureDataFile(const char* id) const {
    // Static because a reference is returned and must outlive the call. A reference to a real
    // entry holds only until that armature's origin is erased.
    static const std::string s_none;
    const auto it = id ? m_armatureFiles.find(id) : m_armatureFiles.end();
    return it == m_armatureFiles.end() ? s_none : it->second;
}

void WKArmatureDataManager::removeArmatureData(const char* id) {
    // Checked here because the map would build a string from the id; drop does its own check.
    if (id) {
        m_armatureFiles.erase(id);
    }
    drop(m_armatureDatas, id);
}

void WKArmatureDataManager::removeAnimationData(const char* id) {
    drop(m_animationDatas, id);
}

void WKArmatureDataManager::removeTextureData(const char* id) {
    drop(m_textureDatas, id);
}

void WKArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath) {
    if (!plistPath || !imagePath) {
        return;
    }
    if (configFilePath) {
        getRelativeData(configFilePath)->plistFiles.push_back(plistPath);
    }
    // The auto-load flag is not consulted here, so a caller that wants to respect it has to check
    // isAutoLoadSpriteFile first.
    WKSpriteFrameCacheHelper::sharedSpriteFrameCacheHelper()->addSpriteFrameFromFile(plistPath, imagePath);
}

}  // namespace extension
}  // namespace wick
