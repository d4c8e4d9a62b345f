#include "game/core/GameAudio.h"

#include "audio/WickAudioEngine.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKNode.h"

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
    return facade()->play(fileName).id();
}

unsigned int GameAudio::playEffectAt(const char* fileName, float x, float y) {
    record("playEffect", fileName);
    return facade()->playAt(fileName, wick::WKPoint(x, y)).id();
}

unsigned int GameAudio::playEffectFrom(const char* fileName, wick::WKNode* node) {
    if (!node) {
        return playEffect(fileName);
    }
    // Heard from where the node stands as the sound starts, in the camera's
    // world when the node is under the camera (a screen point would be heard
    // from the wrong place once the camera moves). Not followed: a node is
    // drawn between the world's steps, and a place read off it each step
    // would differ with the frame rate; the start is a step's own moment.
    wick::WKPoint at = node->getPosition();
    wick::WKNode* parent = node->getParent();
    while (parent && !dynamic_cast<wick::WKCamera2D*>(parent)) {
        at = wick::WKPointApplyAffineTransform(at, parent->nodeToParentTransform());
        parent = parent->getParent();
    }
    return playEffectAt(fileName, at.x, at.y);
}

unsigned int GameAudio::playInterfaceEffect(const char* fileName) {
    record("playEffect", fileName);
    WickAudio::PlayOptions options;
    options.bus = "interface";
    return facade()->play(fileName, options).id();
}

void GameAudio::stopEffect(unsigned int soundId) {
    record("stopEffect");
    WickAudio::Sound(soundId).stop();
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

void GameAudio::setBusLevels(float music, float effects, float interface) {
    record("setBusLevels");
    facade()->setBusVolume("music", WickAudio::AudioEngine::volumeForLevel(music));
    facade()->setBusVolume("effects", WickAudio::AudioEngine::volumeForLevel(effects));
    facade()->setBusVolume("interface", WickAudio::AudioEngine::volumeForLevel(interface));
}

void GameAudio::setMusicMuffled(bool muffled) {
    record("setMusicMuffled");
    // Far away, behind a wall: only the lows of the tune get through.
    facade()->setBusFilter("music", muffled ? WickAudio::Filter::lowPass(600.0f) : WickAudio::Filter::none());
}

void GameAudio::setRecorder(Recorder* recorder) {
    s_recorder = recorder;
}
