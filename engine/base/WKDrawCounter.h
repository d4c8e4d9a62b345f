#pragma once

namespace wick {

// Process-wide count of GL draw calls since the frame began. Every drawing
// node adds one per draw call; the director's frame statistics
// (WKFrameStats) take it at the end of the scene's drawing and set it back
// to 0 when the next frame begins, whether anything reads it or not.
extern unsigned int g_uNumberOfDraws;

// The rest of a frame's drawing work, counted where it happens and taken
// and cleared with the draws. Plain adds on the main thread: counting costs
// nothing that shows when nobody reads them.
struct WKDrawWork {
    // Quads (sprites, particles, characters) and vertices sent to GL.
    unsigned int quads;
    unsigned int vertices;
    // Texture binds and program switches that reached GL (the state
    // cache's, so repeats of the bound one are not counted).
    unsigned int textureChanges;
    unsigned int programChanges;
    // Labels whose text was laid out and rendered afresh.
    unsigned int labelsShaped;
};
extern WKDrawWork g_wkDrawWork;

#define WK_INCREMENT_GL_DRAWS(__n__) (::wick::g_uNumberOfDraws += (__n__))
#define WK_COUNT_QUADS(__quads__, __vertices__)                                  \
    (::wick::g_wkDrawWork.quads += static_cast<unsigned int>(__quads__),         \
     ::wick::g_wkDrawWork.vertices += static_cast<unsigned int>(__vertices__))

}  // namespace wick
