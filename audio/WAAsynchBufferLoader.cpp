/*
 * Loads a batch of sound files one after another: init keeps an id and a path per request, and
 * main hands each pair to the engine's loadBuffer, reporting progress after each file and
 * completion at the end.
 */
#include "audio/WAAsynchBufferLoader.h"

#include "audio/WABufferLoadRequest.h"
#include "audio/WADefinitions.h"
#include "audio/WASoundEngine.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKFrameStats.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

WAAsynchBufferLoader::WAAsynchBufferLoader() : _soundEngine(nullptr) {}

bool WAAsynchBufferLoader::init(WKArray* loadRequests, WASoundEngine* theSoundEngine) {
    _soundEngine = theSoundEngine;
    _loadRequests.clear();
    // A null list leaves no requests; main then goes straight from progress 0 to 1 and still posts
    // completion.
    for (unsigned int i = 0; loadRequests && i < loadRequests->count(); ++i) {
        WABufferLoadRequest* request = dynamic_cast<WABufferLoadRequest*>(loadRequests->objectAtIndex(i));
        if (request) {
            _loadRequests.emplace_back(request->soundId(), request->filePath());
        }
    }
    return true;
}

void WAAsynchBufferLoader::main() {
    if (!_soundEngine) {
        return;
    }
    // The loader's own thread, but where sound runs from the main thread's
    // frames (a page).
    const int row = HostThreadRules::soundOnMainThread() ? WKFrameStats::kWorkMain : WKFrameStats::kWorkLoader;
    float progress = 0.0f;
    _soundEngine->setAsynchLoadProgress(progress);
    if (!_loadRequests.empty()) {
        // With 4 requests the step is 0.25, so progress reads 0.25, 0.5, 0.75 and 1. The empty
        // check above keeps this from dividing by zero.
        float step = 1.0f / static_cast<float>(_loadRequests.size());
        for (const auto& request : _loadRequests) {
            const WKFrameStats::WorkScope traced("sound load", "load", row, request.second.c_str());
            _soundEngine->loadBuffer(request.first, request.second);
            progress += step;
            _soundEngine->setAsynchLoadProgress(progress);
        }
    }
    // Set outright because summed steps can miss 1 by rounding: ten float steps of 0.1 add up to
    // slightly more than 1. It precedes the notification so that an observer reading the progress
    // finds it complete.
    _soundEngine->setAsynchLoadProgress(1.0f);
    HostNotificationCenter::defaultCenter()->postNotification(kWAN_AsynchLoadComplete, nullptr);
}

}  // namespace wick
