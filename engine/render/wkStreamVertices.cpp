#include "engine/render/wkStreamVertices.h"

#include "engine/platform/WKGL.h"
#include "engine/render/WKGLContextSlots.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

namespace {

struct StreamBuffer {
    GLuint name;
};

// One buffer for each GL state (see wkGLStateCacheGeneration).
WKGLContextSlots<StreamBuffer>& streamBuffers() {
    static WKGLContextSlots<StreamBuffer> slots;
    return slots;
}

}  // namespace

bool wkStreamVertices(const void* data, size_t bytes) {
    StreamBuffer* made = streamBuffers().current();
    if (!made || !made->name) {
        made = &streamBuffers().makeCurrent();
        glGenBuffers(1, &made->name);
        if (!made->name) {
            return false;
        }
    }
    wkGLBindArrayBuffer(made->name);
    // Whole new storage each time: GL need not wait for the draw still
    // reading the last vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    return true;
}

}  // namespace wick
