#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

class WASoundEngine;

// Gives each sound file a sound id of the engine and loads it on first
// request. Ids of released files are reused, the most recently freed first;
// new ids count up from 0. Main thread only.
class WABufferManager : public WKObject {
public:
    WABufferManager();
    ~WABufferManager() override;
    bool initWithEngine(WASoundEngine* theSoundEngine);

    // The file's sound id; with create, loads a file not yet known. -1 when
    // the file is unknown and create is false, or it fails to load.
    int bufferForFile(const std::string& filePath, bool create);
    // Unloads the file's buffer and frees its id; unknown paths do nothing.
    void releaseBufferForFile(const std::string& filePath);

    int nextBufferId() const { return _nextBufferId; }
    const std::vector<int>& freedBuffers() const { return _freedBuffers; }

private:
    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    WASoundEngine* _soundEngine;
    int _nextBufferId;
};

}  // namespace wick
