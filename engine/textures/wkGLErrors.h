#pragma once

#include "engine/platform/WKGL.h"

namespace wick {

// Takes the GL errors left by earlier calls (at most 64), so that the
// glGetError after an upload names that upload's own failure.
inline void wkDrainGLErrors() {
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace wick
