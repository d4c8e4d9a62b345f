#include "audio/WickAudioEngine.h"

#include <string>
#include <typeinfo>

#include "audio/AudioEngine.h"
#include "engine/base/TypeInfo.h"
#include "engine/files/WKFileUtils.h"

namespace WickAudio {

namespace {

std::string fullPath(const char* path) {
    return wick::WKFileUtils::sharedFileUtils()->fullPathForFilename(path);
}

float clampVolume(float volume) {
    if (volume > 1.0f) {
        return 1.0f;
    }
    if (!(volume >= 0.0f)) {
        return 0.0f;  // below 0, and NaN
    }
    return volume;
}

}  // namespace

uint32_t getHashCodeOfTypeName(const char* typeName) {
    return typeName ? wick::wkTypeNameHash(typeName) : 0u;
}

AudioEngine::AudioEngine() {}

AudioEngine* AudioEngine::sharedEngine() {
    static AudioEngine* s_instance = new AudioEngine();
    return s_instance;
}

long AudioEngine::getClassTypeInfo() {
    return static_cast<long>(getHashCodeOfTypeName(typeid(*this).name()));
}

void AudioEngine::preloadBackgroundMusic(const char* pszFilePath) {
    wick::AudioEngine::sharedEngine()->preloadBackgroundMusic(fullPath(pszFilePath));
}

void AudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    wick::AudioEngine::sharedEngine()->playBackgroundMusic(fullPath(pszFilePath), bLoop);
}

void AudioEngine::stopBackgroundMusic(bool bReleaseData) {
    wick::AudioEngine::sharedEngine()->stopBackgroundMusic();
}

void AudioEngine::stopBackgroundMusic() {
    stopBackgroundMusic(false);
}

void AudioEngine::pauseBackgroundMusic() {
    wick::AudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    wick::AudioEngine::sharedEngine()->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return wick::AudioEngine::sharedEngine()->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    wick::AudioEngine::sharedEngine()->setBackgroundMusicVolume(clampVolume(volume));
}

void AudioEngine::setEffectsVolume(float volume) {
    wick::AudioEngine::sharedEngine()->setEffectsVolume(clampVolume(volume));
}

unsigned int AudioEngine::playEffect(const char* pszFilePath, bool bLoop) {
    return wick::AudioEngine::sharedEngine()->playEffect(fullPath(pszFilePath), bLoop);
}

unsigned int AudioEngine::playEffect(const char* pszFilePath) {
    return playEffect(pszFilePath, false);
}

void AudioEngine::stopEffect(unsigned int nSoundId) {
    wick::AudioEngine::sharedEngine()->stopEffect(nSoundId);
}

void AudioEngine::preloadEffect(const char* pszFilePath) {
    wick::AudioEngine::sharedEngine()->preloadEffect(fullPath(pszFilePath));
}

void AudioEngine::unloadEffect(const char* pszFilePath) {
    wick::AudioEngine::sharedEngine()->unloadEffect(fullPath(pszFilePath));
}

void AudioEngine::stopAllEffects() {
    wick::AudioEngine::sharedEngine()->stopAllEffects();
}

}  // namespace WickAudio
