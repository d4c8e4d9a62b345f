#pragma once

#include <cstdint>

namespace WickAudio {

// A class that names its type with a 32-bit hash of its run-time type name.
class TypeInfo {
public:
    virtual long getClassTypeInfo() = 0;

protected:
    ~TypeInfo() {}
};

// h = (h * 16777619) XOR toupper(c) over the bytes of the name, from 0, in
// unsigned 32-bit arithmetic.
uint32_t getHashCodeOfTypeName(const char* typeName);

// The one door through which the game makes sound. File names are relative
// to the resource search paths: each is resolved to a full path through the
// file utilities before it is handed on, so preloading and playing the same
// name use the same buffer. Effects are decoded whole and played on a pool
// of OpenAL sources; an effect's id is the name of the source playing it,
// and kWAPlayRefused (0xFEEDBAB) when the file does not load or nothing can
// play. Background music is streamed. Volumes are clamped to 0..1.
// Created on the first sharedEngine and never destroyed; main thread. Code
// that runs after the engine ended itself at exit (an exit handler
// registered before the first sound, a static made before it) may still
// call it: from then on every call does nothing.
class AudioEngine : public TypeInfo {
public:
    static AudioEngine* sharedEngine();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag has no effect.
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);

    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    void stopEffect(unsigned int nSoundId);
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    void stopAllEffects();

    long getClassTypeInfo() override;

private:
    AudioEngine();
    // Never destroyed (see above): nothing outside may delete it, so the
    // destructor need not be virtual.
    ~AudioEngine() = default;
};

}  // namespace WickAudio
