#include "audio/AudioEngine.h"

#include <cstdlib>
#include <mutex>

#include "audio/WAAudioManager.h"
#include "audio/WABufferManager.h"
#include "audio/WADefinitions.h"
#include "audio/WALongAudioSource.h"
#include "audio/WAMixRecorder.h"
#include "audio/WAMixer.h"
#include "audio/WASoundEngine.h"
#include "audio/WASoundSource.h"
#include "audio/host/HostAudioLiveMix.h"

namespace wick {

namespace {

// Never destroyed, like everything else the exit hook and the audio
// threads use: exit destroys the statics made after the hook was
// registered before the hook runs.
std::recursive_mutex& classLock() {
    static std::recursive_mutex* s_lock = new std::recursive_mutex();
    return *s_lock;
}

AudioEngine* s_sharedEngine = nullptr;
WAAudioManager* s_audioManager = nullptr;
WASoundEngine* s_soundEngine = nullptr;
WABufferManager* s_bufferManager = nullptr;
bool s_endsAtExit = false;
bool s_endedAtExit = false;

// The music players stream and OpenAL mixes on threads of their own, and
// OpenAL reports every device still open when the process unloads it: a
// program that returns from main (or calls exit) without end() has the
// engine end itself first, so the threads stop and the device closes.
// Nothing would end an engine made after this, so none is.
void endAtExit() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    AudioEngine::end();
    s_endedAtExit = true;
}

}  // namespace

AudioEngine* AudioEngine::sharedEngine() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (s_endedAtExit) {
        // Never initialised, so every reference it would forward to is
        // null and every call does nothing; never destroyed.
        static AudioEngine* s_ended = new AudioEngine();
        return s_ended;
    }
    if (!s_sharedEngine) {
        AudioEngine* engine = new AudioEngine();
        engine->init();
        s_sharedEngine = engine;
        if (!s_endsAtExit) {
            s_endsAtExit = true;
            std::atexit(endAtExit);
        }
    }
    return s_sharedEngine;
}

void AudioEngine::end() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // A mix rendered to a file is complete before its device closes.
    WAMixRecorder::finish();
    HostAudioLiveMix::stop();
    WAMixer::reset();
    s_audioManager = nullptr;
    WAAudioManager::end();
    WK_SAFE_RELEASE_NULL(s_bufferManager);
    WK_SAFE_RELEASE_NULL(s_sharedEngine);
}

WAAudioManager* AudioEngine::audioManager() {
    return s_audioManager;
}

WASoundEngine* AudioEngine::soundEngine() {
    return s_soundEngine;
}

WABufferManager* AudioEngine::bufferManager() {
    return s_bufferManager;
}

AudioEngine::AudioEngine() : mute_(false), enabled_(true) {}

AudioEngine::~AudioEngine() {
    s_audioManager = nullptr;
    s_soundEngine = nullptr;
    WK_SAFE_RELEASE_NULL(s_bufferManager);
}

bool AudioEngine::init() {
    // Rendered to a file, or by the engine itself in a page: the device the
    // manager opens is the loopback one.
    const bool recording = WAMixRecorder::prepare();
    const bool live = !recording && HostAudioLiveMix::prepare();
    s_audioManager = WAAudioManager::sharedManager();
    s_soundEngine = s_audioManager->soundEngine();
    WK_SAFE_RELEASE_NULL(s_bufferManager);
    s_bufferManager = new WABufferManager();
    s_bufferManager->initWithEngine(s_soundEngine);
    mute_ = false;
    enabled_ = true;
    if (recording) {
        WAMixRecorder::start();
    }
    if (live) {
        HostAudioLiveMix::start();
    }
    return true;
}

// Every forwarding call checks the references: after end() they are gone.

void AudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    if (s_audioManager) {
        s_audioManager->preloadBackgroundMusic(filePath);
    }
}

void AudioEngine::playBackgroundMusic(const std::string& filePath) {
    playBackgroundMusic(filePath, true);
}

void AudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->playBackgroundMusic(filePath, loop);
        // The stream is heard through the music bus.
        WAMixer::shared()->adoptMusic(1.0f);
    }
}

void AudioEngine::stopBackgroundMusic() {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->stopBackgroundMusic();
        WAMixer::shared()->musicReplaced();
    }
}

void AudioEngine::pauseBackgroundMusic() {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->pauseBackgroundMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->resumeBackgroundMusic();
    }
}

void AudioEngine::rewindBackgroundMusic() {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->rewindBackgroundMusic();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return s_audioManager && s_audioManager->isBackgroundMusicPlaying();
}

bool AudioEngine::willPlayBackgroundMusic() {
    return s_audioManager && s_audioManager->willPlayBackgroundMusic();
}

unsigned int AudioEngine::playEffect(const std::string& filePath, bool loop) {
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int AudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain) {
    WAMixRecorder::sync();
    if (!s_bufferManager || !s_soundEngine) {
        return kWAPlayRefused;
    }
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return kWAPlayRefused;
    }
    return s_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void AudioEngine::stopEffect(unsigned int soundId) {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->stopSound(soundId);
    }
}

void AudioEngine::pauseEffect(unsigned int soundId) {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->pauseSound(soundId);
    }
}

void AudioEngine::resumeEffect(unsigned int soundId) {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->resumeSound(soundId);
    }
}

void AudioEngine::stopAllEffects() {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->stopAllSounds();
    }
}

void AudioEngine::pauseAllEffects() {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->pauseAllSounds();
    }
}

void AudioEngine::resumeAllEffects() {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->resumeAllSounds();
    }
}

void AudioEngine::preloadEffect(const std::string& filePath) {
    if (s_bufferManager) {
        s_bufferManager->bufferForFile(filePath, true);
    }
}

void AudioEngine::unloadEffect(const std::string& filePath) {
    if (s_bufferManager) {
        s_bufferManager->releaseBufferForFile(filePath);
    }
}

void AudioEngine::setMute(bool muteValue) {
    WAMixRecorder::sync();
    if (muteValue == mute_) {
        return;
    }
    mute_ = muteValue;
    if (s_audioManager) {
        s_audioManager->setMute(muteValue);
    }
}

void AudioEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (s_audioManager) {
        s_audioManager->setEnabled(enabledValue);
    }
}

float AudioEngine::backgroundMusicVolume() {
    return s_audioManager ? s_audioManager->backgroundMusic()->volume() : 0.0f;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    WAMixRecorder::sync();
    if (s_audioManager) {
        s_audioManager->backgroundMusic()->setVolume(volume);
    }
}

float AudioEngine::effectsVolume() {
    return s_soundEngine ? s_soundEngine->masterGain() : 0.0f;
}

void AudioEngine::setEffectsVolume(float volume) {
    WAMixRecorder::sync();
    if (s_soundEngine) {
        s_soundEngine->setMasterGain(volume);
    }
}

WASoundSource* AudioEngine::soundSourceForFile(const std::string& filePath) {
    if (!s_bufferManager || !s_soundEngine) {
        return nullptr;
    }
    int soundId = s_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1) {
        return nullptr;
    }
    return s_soundEngine->soundSourceForSound(soundId, 0);
}

}  // namespace wick
