#include "game/core/GameAudio.h"

void GameAudio::preloadEffect(const char* fileName) {}
void GameAudio::unloadEffect(const char* fileName) {}
unsigned int GameAudio::playEffect(const char* fileName) {
    return 0;
}
void GameAudio::stopEffect(unsigned int soundId) {}
void GameAudio::stopAllEffects() {}
void GameAudio::preloadBackgroundMusic(const char* fileName) {}
void GameAudio::playBackgroundMusic(const char* fileName, bool loop) {}
void GameAudio::pauseBackgroundMusic() {}
void GameAudio::resumeBackgroundMusic() {}
void GameAudio::stopBackgroundMusic() {}
bool GameAudio::isBackgroundMusicPlaying() {
    return false;
}
void GameAudio::setBackgroundMusicVolume(float volume) {}
void GameAudio::setEffectsVolume(float volume) {}
void GameAudio::setRecorder(Recorder* recorder) {}
