#pragma once

#include <string>

#include "audio/WAAudioInterruptProtocol.h"
#include "engine/base/WKObject.h"

namespace wick {

class WAAudioManager;
class WABufferManager;
class WASoundEngine;
class WASoundSource;

// The engine side of the audio facade: background-music calls go to the
// shared audio manager, effect calls to a buffer manager (file to sound id,
// loading on first use) and the manager's sound engine (group 0). Owns only
// the buffer manager. Paths arrive already resolved, as UTF-8 text.
//
// sharedEngine runs under a class lock so the first call may come from any
// thread; everything else is for the caller's (main) thread.
class AudioEngine : public WKObject, public WAAudioInterruptProtocol {
public:
    // Never null. Once the engine has ended itself at exit, an ended engine,
    // the same one every time and never destroyed: its calls do nothing and
    // answer as with no sound (nothing plays, effects are refused, volumes
    // 0), and no sound is made again. So an exit handler registered before
    // the first sound, or a static made before it, may still call it.
    static AudioEngine* sharedEngine();
    // Ends the audio manager, releases the buffer manager and the instance.
    // A program need not call it: when it exits, the engine ends itself
    // once the first instance was made, closing the OpenAL device.
    static void end();

    // The three references the instance sets up; null without an instance.
    static WAAudioManager* audioManager();
    static WASoundEngine* soundEngine();
    static WABufferManager* bufferManager();

    AudioEngine();
    ~AudioEngine() override;
    bool init();

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    // The OpenAL source name now playing the effect, or kWAPlayRefused /
    // kWANoFreeSource.
    unsigned int playEffect(const std::string& filePath, bool loop);
    unsigned int playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    // Effect ids are source names: these act on whatever that source plays now.
    void stopEffect(unsigned int soundId);
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    // A held source (group 0) with the file's sound attached, autoreleased;
    // null when the file does not load or no source can be had.
    WASoundSource* soundSourceForFile(const std::string& filePath);

private:
    bool mute_;
    bool enabled_;
};

}  // namespace wick
