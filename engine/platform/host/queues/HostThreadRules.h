#pragma once

namespace wick {

// What the platform lets the engine's own threads do. Each backend links
// its own answer (the desktop's here, a page's in platform/web/).
class HostThreadRules {
public:
    // Whether calls into the sound library (OpenAL) must come from the main
    // thread. In a page the browser's OpenAL lives on the page's own thread:
    // a call from a worker reaches a separate, empty copy of it. Where this
    // holds, the audio host feeds its streams and runs its loading from the
    // main thread's frames (HostMainQueue) instead of threads of its own.
    static bool soundOnMainThread();
    // Whether file work belongs on the main thread. In a page every file
    // call a worker makes is carried to the main thread and done there:
    // a worker gains nothing, and the main thread waiting for one (a save
    // it must see done) would wait on itself.
    static bool filesOnMainThread();
};

}  // namespace wick
