#pragma once

#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/wkGLStateCache.h"

namespace wktest {

// While alive, the engine sees a context without vertex-array objects, or
// without buffer mapping, or neither (as WebGL 1 and some GL ES 2.0
// drivers are): their entry points are withheld. The state is invalidated
// on the way in and out, so every GL object the engine keeps is made again
// the way the context then allows.
class GLExtensionsWithheld {
public:
    GLExtensionsWithheld(bool arrays, bool mapping) : m_kept(wick::g_wkglExtensions) {
        if (arrays && wick::wkglHasVertexArrays()) {
            // The engine then draws through object 0 alone.
            wick::wkGLBindVAO(0);
            wick::g_wkglExtensions.genVertexArrays = nullptr;
            wick::g_wkglExtensions.bindVertexArray = nullptr;
            wick::g_wkglExtensions.deleteVertexArrays = nullptr;
            wick::g_wkglExtensions.isVertexArray = nullptr;
        }
        if (mapping) {
            wick::g_wkglExtensions.mapBuffer = nullptr;
            wick::g_wkglExtensions.unmapBuffer = nullptr;
            wick::g_wkglExtensions.mapBufferRange = nullptr;
        }
        wick::wkGLInvalidateStateCache();
    }
    ~GLExtensionsWithheld() {
        wick::wkGLInvalidateStateCache();
        wick::g_wkglExtensions = m_kept;
    }
    GLExtensionsWithheld(const GLExtensionsWithheld&) = delete;
    GLExtensionsWithheld& operator=(const GLExtensionsWithheld&) = delete;

private:
    wick::WKGLExtensionEntryPoints m_kept;
};

}  // namespace wktest
