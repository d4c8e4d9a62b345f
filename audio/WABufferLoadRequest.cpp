/*
 * Builds an autoreleased load request from a sound id and a path; a caller that keeps it beyond
 * the current autorelease pool must retain it.
 */
#include "audio/WABufferLoadRequest.h"

namespace wick {

WABufferLoadRequest::WABufferLoadRequest() : _soundId(-1) {}

bool WABufferLoadRequest::init(int theSoundId, const std::string& path) {
    _soundId = theSoundId;
    _filePath = path;
    return true;
}

WABufferLoadRequest* WABufferLoadRequest::create(int theSoundId, const std::string& path) {
    WABufferLoadRequest* request = new WABufferLoadRequest();
    request->init(theSoundId, path);
    request->autorelease();
    return request;
}

}  // namespace wick
