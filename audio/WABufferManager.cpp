/*
 * Maps file paths to sound ids and has the sound engine load or unload the buffer behind each. A
 * path enters _loadedBuffers only after its load succeeded, and its id moves to _freedBuffers when
 * the file is released. initWithEngine must come first, since without an engine no new file is
 * loaded.
 */
#include "audio/WABufferManager.h"

#include "audio/WASoundEngine.h"
#include "engine/director/WKFrameStats.h"

namespace wick {

WABufferManager::WABufferManager() : _soundEngine(nullptr), _nextBufferId(0) {}

WABufferManager::~WABufferManager() {}

bool WABufferManager::initWithEngine(WASoundEngine* theSoundEngine) {
    _soundEngine = theSoundEngine;
    _loadedBuffers.clear();
    _loadedBuffers.reserve(64);
    _freedBuffers.clear();
    _nextBufferId = 0;
    return true;
}

int WABufferManager::bufferForFile(const std::string& filePath, bool create) {
    auto found = _loadedBuffers.find(filePath);
    if (found != _loadedBuffers.end()) {
        return found->second;
    }
    if (!create || !_soundEngine) {
        return -1;
    }
    int soundId;
    if (!_freedBuffers.empty()) {
        soundId = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        soundId = _nextBufferId++;
    }
    bool loaded = false;
    {
        const WKFrameStats::WorkScope traced("sound load", "load", WKFrameStats::kWorkMain, filePath.c_str());
        loaded = _soundEngine->loadBuffer(soundId, filePath);
    }
    if (loaded) {
        _loadedBuffers[filePath] = soundId;
        return soundId;
    }
    // A failed load gives its id back, so if id 3 fails, the next new file is tried with 3 again.
    _freedBuffers.push_back(soundId);
    return -1;
}

void WABufferManager::releaseBufferForFile(const std::string& filePath) {
    int soundId = bufferForFile(filePath, false);
    if (soundId == -1) {
        return;
    }
    if (_soundEngine) {
        _soundEngine->unloadBuffer(soundId);
    }
    _loadedBuffers.erase(filePath);
    _freedBuffers.push_back(soundId);
}

}  // namespace wick
