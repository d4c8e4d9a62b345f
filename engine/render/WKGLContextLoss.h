#pragma once

namespace wick {

// A GL context the system takes away and gives back empty: a browser takes
// a page's WebGL context when a phone puts the tab aside or the GPU resets,
// and may give it back with none of the objects made in it. The host that
// hears of it tells the engine here; the engine then draws nothing while
// the context is gone and makes its objects again when it is back.
//
// While lost, the director's main loop makes no GL call and the game's
// clock stands still, as while a hidden page gets no frames (the next
// frame's delta is measured from the restoring), so the picture that comes
// back is the one that went.
//
// Restored, at the start of the director's next frame (the context current,
// the view's framebuffer bound): the GL state record is forgotten and a new
// generation begins (wkGLInvalidateStateCache), so programs link again and
// the sprite runs, stream buffers and texture atlases make their buffers
// again at their next use; every texture is made again from the pixels it
// kept, pictures in atlas pages are written into new pages at their places,
// render textures are made again cleared; then the GL defaults are set and
// the frame draws the scene as it stood.
//
// Textures keep a copy of the pixels they upload only while keeping is on
// (setTexturesKeepPixels): a host whose context can be lost turns it on at
// start, as it costs a second copy of each picture in memory. A texture
// made while it was off, or from a compressed file, comes back empty (one
// line names how many). Main (GL) thread only.
class WKGLContextLoss {
public:
    // The host heard that the context is gone; it is the one current now
    // (or the last made current).
    static void contextLost();
    // The host heard that the context is back (empty); the objects are made
    // again at the start of the next frame (makeObjectsAgain).
    static void contextRestored();
    static bool isLost() { return s_lost; }
    // How many times the context came back since the start.
    static unsigned int restoredCount() { return s_restored; }

    // Makes the engine's GL objects again in the current context when it
    // came back since the last call: true when it did (the caller then sets
    // its GL defaults and measures its next delta from now). The director
    // calls it at the start of each frame.
    static bool makeObjectsAgain();

    static void setTexturesKeepPixels(bool keep) { s_keepPixels = keep; }
    static bool texturesKeepPixels() { return s_keepPixels; }

private:
    static bool s_lost;
    static bool s_pending;
    // The generation of the context that was lost (see
    // wkGLStateCacheGeneration): the objects made under it are made again.
    static unsigned int s_lostGeneration;
    static bool s_keepPixels;
    static unsigned int s_restored;
};

}  // namespace wick
