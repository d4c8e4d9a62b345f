#pragma once

#include <string>

#include "engine/base/WKObject.h"

namespace wick {

// One entry of an asynchronous load: fill sound id soundId from filePath.
// Read-only once initialised.
class WABufferLoadRequest : public WKObject {
public:
    WABufferLoadRequest();
    bool init(int theSoundId, const std::string& path);
    static WABufferLoadRequest* create(int theSoundId, const std::string& path);

    const std::string& filePath() const { return _filePath; }
    int soundId() const { return _soundId; }

private:
    std::string _filePath;
    int _soundId;
};

}  // namespace wick
