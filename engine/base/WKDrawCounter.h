#pragma once

namespace wick {

// Process-wide count of GL draw calls since the director last showed its
// statistics. Every drawing node adds one per draw call; the director's
// statistics read and reset it once per frame.
extern unsigned int g_uNumberOfDraws;

#define WK_INCREMENT_GL_DRAWS(__n__) (::wick::g_uNumberOfDraws += (__n__))

}  // namespace wick
