/*
 * Turns a scene entry into calls on the shared audio engine. serialize chooses between music and
 * effect by class name, and the preload methods also record the file and loop flag that the
 * getters report. Those two fields are only a record: stopping sounds does not consult them.
 */
#include "extensions/reader/components/WKComAudio.h"

#include <string>

#include "audio/WickAudioEngine.h"
#include "extensions/reader/components/ComponentSerializeData.h"

namespace wick {
namespace extension {

namespace {
const char* const kComponentName = "WKComAudio";
}

WKComAudio::WKComAudio() : m_bLoop(false) {
    m_strName = kComponentName;
}

WKComAudio::~WKComAudio() {}

WKComAudio* WKComAudio::create() {
    WKComAudio* component = new WKComAudio();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

WKObject* WKComAudio::createInstance() {
    return create();
}

bool WKComAudio::init() {
    return true;
}

void WKComAudio::onEnter() {}

void WKComAudio::onExit() {
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool WKComAudio::isEnabled() const {
    return m_bEnabled;
}

void WKComAudio::setEnabled(bool enabled) {
    m_bEnabled = enabled;
}

void WKComAudio::preloadBackgroundMusic(const char* path) {
    WickAudio::AudioEngine::sharedEngine()->preloadBackgroundMusic(path);
    setFile(path);
    setLoop(false);
}

// Leaves the recorded file and loop flag alone, so a caller who wants isLoop to match must call
// setLoop as well.
void WKComAudio::playBackgroundMusic(const char* path, bool loop) {
    WickAudio::AudioEngine::sharedEngine()->playBackgroundMusic(path, loop);
}

void WKComAudio::stopBackgroundMusic(bool releaseData) {
    WickAudio::AudioEngine::sharedEngine()->stopBackgroundMusic(releaseData);
}

void WKComAudio::preloadEffect(const char* path) {
    WickAudio::AudioEngine::sharedEngine()->preloadEffect(path);
    setFile(path);
    setLoop(false);
}

void WKComAudio::stopAllEffects() {
    WickAudio::AudioEngine::sharedEngine()->stopAllEffects();
}

bool WKComAudio::serialize(void* reader) {
    if (!reader) {
        return false;
    }
    const ComponentSerializeData* data = static_cast<const ComponentSerializeData*>(reader);
    ComponentSerializeData::Entry entry;
    if (!data->readEntry(5, &entry)) {
        return false;
    }
    if (!entry.className || !entry.hasFileData || !entry.path || entry.resourceType != 0) {
        return false;
    }
    setName(entry.name && *entry.name ? entry.name : entry.className);
    // An empty path passes the null test above and is refused only here, once the name has been
    // set.
    if (!*entry.path) {
        return false;
    }
    // Copied into a std::string so that the comparisons below compare text, not pointers. An
    // unknown class is refused before the file lookup, so it logs nothing about a file.
    const std::string className = entry.className;
    if (className != "WKBackgroundAudio" && className != "WKComAudio") {
        return false;
    }
    const std::string fullPath = ComponentSerializeData::dataFilePath(kComponentName, entry.path);
    if (fullPath.empty()) {
        return false;
    }
    if (className == "WKBackgroundAudio") {
        const bool loop = entry.loop != 0;
        preloadBackgroundMusic(fullPath.c_str());
        // Has to follow the preload, which switches the loop flag off: with "loop" 1 the flag goes
        // false, then true.
        setLoop(loop);
        playBackgroundMusic(fullPath.c_str(), loop);
    } else {
        // The entry's "loop" is not used for an effect; the preload leaves the flag off.
        preloadEffect(fullPath.c_str());
    }
    return true;
}

}  // namespace extension
}  // namespace wick
