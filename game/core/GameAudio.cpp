#include "game/core/GameAudio.h"

#include "audio/WickAudioEngine.h"

namespace {

GameAudio::Recorder* s_recorder = nullptr;

WickAudio::AudioEngine* facade() {
    return WickAudio::AudioEngine::sharedEngine();
}

void record(const char* operation, const char* name = "") {
    if (s_recorder) {
        s_recorder->record(operation, name ? name : "");
    }
}

}  // namespace

void GameAudio::preloadEffect(const char* fileName) {
    record("preloadEffect", fileName);
    facade()->preloadEffect(fileName);
}

void GameAudio::unloadEffect(const char* fileName) {
    record("unloadEffect", fileName);
    facade()->unloadEffect(fileName);
}

unsigned int GameAudio::playEffect(const char* fileName) {
    record("playEffect", fileName);
    return facade()->playEffect(fileName, false);
}

void GameAudio::stopEffect(unsigned int soundId) {
    record("stopEffect");
    facade()->stopEffect(soundId);
}

void GameAudio::stopAllEffects() {
    record("stopAllEffects");
    facade()->stopAllEffects();
}

void GameAudio::preloadBackgroundMusic(const char* fileName) {
    record("preloadBackgroundMusic", fileName);
    facade()->preloadBackgroundMusic(fileName);
}

void GameAudio::playBackgroundMusic(const char* fileName, bool loop) {
    record("playBackgroundMusic", fileName);
    facade()->playBackgroundMusic(fileName, loop);
}

void GameAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    facade()->pauseBackgroundMusic();
}

void GameAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    facade()->resumeBackgroundMusic();
}

void GameAudio::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    facade()->stopBackgroundMusic();
}

bool GameAudio::isBackgroundMusicPlaying() {
    return facade()->isBackgroundMusicPlaying();
}

void GameAudio::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume");
    facade()->setBackgroundMusicVolume(volume);
}

void GameAudio::setEffectsVolume(float volume) {
    record("setEffectsVolume");
    facade()->setEffectsVolume(volume);
}

void GameAudio::setRecorder(Recorder* recorder) {
    s_recorder = recorder;
}
