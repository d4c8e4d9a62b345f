#include "engine/render/wkGLStateCache.h"

#include "engine/base/WKDrawCounter.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKGLFeatures.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

// All bits set: "no value known", so the first request always reaches GL.
const unsigned int kUnknown = 0xFFFFFFFFu;

struct StateCache {
    unsigned int currentProgram = kUnknown;
    unsigned int boundTextures[kWKMaxActiveTexture];
    unsigned int activeUnit = kUnknown;
    unsigned int arrayBuffer = kUnknown;
    unsigned int blendSource = kUnknown;
    unsigned int blendDest = kUnknown;
    unsigned int vao = kUnknown;
    // Array object 0's enables, as far as attribsKnown says.
    bool attribEnabled[kWKVertexAttrib_MAX] = {false, false, false};
    bool attribsKnown = false;
    // The framebuffer state a render texture saves and puts back, each as
    // far as its flag says: set through here, or asked of GL once.
    int viewport[4] = {0, 0, 0, 0};
    bool viewportKnown = false;
    int scissorBox[4] = {0, 0, 0, 0};
    bool scissorBoxKnown = false;
    bool scissorEnabled = false;
    bool scissorEnabledKnown = false;
    unsigned int framebuffer = kUnknown;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool clearColorKnown = false;

    StateCache() { reset(); }

    void reset() {
        currentProgram = kUnknown;
        for (unsigned int i = 0; i < kWKMaxActiveTexture; ++i) {
            boundTextures[i] = kUnknown;
        }
        activeUnit = kUnknown;
        arrayBuffer = kUnknown;
        blendSource = kUnknown;
        blendDest = kUnknown;
        // Not "0 bound, nothing enabled": another array object may be bound
        // (a sprite ring's, left from the last draw), and pointers set in
        // the belief that 0 is would land in it and break its later draws.
        vao = kUnknown;
        attribsKnown = false;
        viewportKnown = false;
        scissorBoxKnown = false;
        scissorEnabledKnown = false;
        framebuffer = kUnknown;
        clearColorKnown = false;
    }
};

// GL state belongs to a context, so the record does too: one for each
// context seen lately, each with the generation its objects are made under.
// A context past the last kContexts seen is forgotten: coming back, it gets
// a new generation and its record starts unknown.
struct ContextRecord {
    unsigned int context = 0;
    unsigned int generation = 0;
    unsigned int lastUsed = 0;
    StateCache cache;
};

const unsigned int kContexts = 8;
ContextRecord s_records[kContexts];
unsigned int s_generations = 0;
unsigned int s_switches = 0;
ContextRecord* s_current = nullptr;

ContextRecord* recordFor(unsigned int context) {
    ContextRecord* oldest = &s_records[0];
    for (ContextRecord& record : s_records) {
        if (record.generation != 0 && record.context == context) {
            return &record;
        }
        if (record.lastUsed < oldest->lastUsed) {
            oldest = &record;
        }
    }
    oldest->context = context;
    oldest->generation = ++s_generations;
    oldest->cache.reset();
    return oldest;
}

// Follows the host's switch to another context: from here on the record and
// the generation are that context's.
inline void followContext() {
    const unsigned int context = wkglCurrentContext();
    if (!s_current || s_current->context != context) {
        s_current = recordFor(context);
        s_current->lastUsed = ++s_switches;
    }
}

WKGLCallObserver s_observer = nullptr;
void* s_observerData = nullptr;

inline void noteCall(const char* name) {
    if (s_observer) {
        s_observer(name, s_observerData);
    }
}

// Whether the framebuffer drawn into keeps premultiplied alpha (see
// wkGLKeepPremultipliedAlpha).
bool s_keepPremultipliedAlpha = false;

void setBlending(GLenum sfactor, GLenum dfactor) {
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        noteCall("glDisable");
        glDisable(GL_BLEND);
    } else if (s_keepPremultipliedAlpha) {
        noteCall("glEnable");
        glEnable(GL_BLEND);
        // Whatever the colours' blend, the alpha a texture keeps is the
        // coverage of everything drawn over it: a + dst.a (1 - a).
        noteCall("glBlendFuncSeparate");
        glBlendFuncSeparate(sfactor, dfactor, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        noteCall("glEnable");
        glEnable(GL_BLEND);
        noteCall("glBlendFunc");
        glBlendFunc(sfactor, dfactor);
    }
}

}  // namespace

void wkGLSetCallObserver(WKGLCallObserver observer, void* userData) {
    s_observer = observer;
    s_observerData = userData;
}

void wkGLInvalidateStateCache() {
    WKSpriteRun::flush();
    wmGLFreeAll();
    followContext();
    s_current->cache.reset();
    s_current->generation = ++s_generations;
}

unsigned int wkGLStateCacheGeneration() {
    followContext();
    return s_current->generation;
}

void wkGLUseProgram(unsigned int program) {
    followContext();
    WKSpriteRun::flush();
    if (program != s_current->cache.currentProgram) {
        s_current->cache.currentProgram = program;
        ++g_wkDrawWork.programChanges;
        noteCall("glUseProgram");
        glUseProgram(program);
    }
}

void wkGLDeleteProgram(unsigned int program) {
    followContext();
    WKSpriteRun::flush();
    if (program == s_current->cache.currentProgram) {
        s_current->cache.currentProgram = kUnknown;
    }
    noteCall("glDeleteProgram");
    glDeleteProgram(program);
}

void wkGLBlendFunc(unsigned int sfactor, unsigned int dfactor) {
    followContext();
    WKSpriteRun::flush();
    if (sfactor != s_current->cache.blendSource || dfactor != s_current->cache.blendDest) {
        s_current->cache.blendSource = sfactor;
        s_current->cache.blendDest = dfactor;
        setBlending(sfactor, dfactor);
    }
}

void wkGLKeepPremultipliedAlpha(bool keep) {
    if (keep == s_keepPremultipliedAlpha) {
        return;
    }
    // The pending run belongs to the framebuffer before the change.
    WKSpriteRun::flush();
    s_keepPremultipliedAlpha = keep;
    // Every context's recorded pair was set the other way: the next
    // wkGLBlendFunc reaches GL.
    for (ContextRecord& record : s_records) {
        record.cache.blendSource = kUnknown;
        record.cache.blendDest = kUnknown;
    }
}

bool wkGLKeepsPremultipliedAlpha() { return s_keepPremultipliedAlpha; }

void wkGLBindTexture2D(unsigned int textureId) {
    wkGLBindTexture2DN(0, textureId);
}

void wkGLBindTexture2DN(unsigned int textureUnit, unsigned int textureId) {
    followContext();
    WKSpriteRun::flush();
    if (textureUnit < kWKMaxActiveTexture) {
        if (s_current->cache.boundTextures[textureUnit] == textureId) {
            return;
        }
        s_current->cache.boundTextures[textureUnit] = textureId;
    }
    // Nearly every bind is to unit 0: it is made active once, not each time.
    if (s_current->cache.activeUnit != textureUnit) {
        s_current->cache.activeUnit = textureUnit;
        noteCall("glActiveTexture");
        glActiveTexture(GL_TEXTURE0 + textureUnit);
    }
    ++g_wkDrawWork.textureChanges;
    noteCall("glBindTexture");
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void wkGLDeleteTexture(unsigned int textureId) {
    followContext();
    WKSpriteRun::flush();
    // GL unbinds a deleted texture from every unit; a unit still recording
    // the name would skip binding a later texture that reuses it.
    for (unsigned int i = 0; i < kWKMaxActiveTexture; ++i) {
        if (s_current->cache.boundTextures[i] == textureId) {
            s_current->cache.boundTextures[i] = kUnknown;
        }
    }
    noteCall("glDeleteTextures");
    GLuint name = textureId;
    glDeleteTextures(1, &name);
}

void wkGLBindArrayBuffer(unsigned int buffer) {
    followContext();
    WKSpriteRun::flush();
    if (s_current->cache.arrayBuffer != buffer) {
        s_current->cache.arrayBuffer = buffer;
        noteCall("glBindBuffer");
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
}

void wkGLDeleteBuffers(int count, const unsigned int* buffers) {
    followContext();
    WKSpriteRun::flush();
    // GL unbinds a deleted buffer; a record still naming it would skip
    // binding a later buffer that reuses the name.
    for (int i = 0; i < count; ++i) {
        if (s_current->cache.arrayBuffer == buffers[i]) {
            s_current->cache.arrayBuffer = kUnknown;
        }
    }
    noteCall("glDeleteBuffers");
    glDeleteBuffers(count, buffers);
}

void wkGLBindVAO(unsigned int vaoId) {
    followContext();
    WKSpriteRun::flush();
    if (s_current->cache.vao != vaoId) {
        s_current->cache.vao = vaoId;
        // A context without array objects has only object 0, always bound.
        if (wkglHasVertexArrays()) {
            noteCall("glBindVertexArrayOES");
            glBindVertexArrayOES(vaoId);
        }
    }
}

void wkGLEnableVertexAttribs(unsigned int flags) {
    // Binding no array object draws the pending run first.
    wkGLBindVAO(0);
    const bool known = s_current->cache.attribsKnown;
    s_current->cache.attribsKnown = true;
    for (unsigned int i = 0; i < kWKVertexAttrib_MAX; ++i) {
        bool wanted = (flags & (1u << i)) != 0;
        if (!known || wanted != s_current->cache.attribEnabled[i]) {
            s_current->cache.attribEnabled[i] = wanted;
            if (wanted) {
                noteCall("glEnableVertexAttribArray");
                glEnableVertexAttribArray(i);
            } else {
                noteCall("glDisableVertexAttribArray");
                glDisableVertexAttribArray(i);
            }
        }
    }
}

void wkGLViewport(int x, int y, int width, int height) {
    WKSpriteRun::flush();
    followContext();
    StateCache& cache = s_current->cache;
    cache.viewport[0] = x;
    cache.viewport[1] = y;
    cache.viewport[2] = width;
    cache.viewport[3] = height;
    cache.viewportKnown = true;
    noteCall("glViewport");
    glViewport(x, y, width, height);
}

void wkGLScissor(int x, int y, int width, int height) {
    WKSpriteRun::flush();
    followContext();
    StateCache& cache = s_current->cache;
    cache.scissorBox[0] = x;
    cache.scissorBox[1] = y;
    cache.scissorBox[2] = width;
    cache.scissorBox[3] = height;
    cache.scissorBoxKnown = true;
    noteCall("glScissor");
    glScissor(x, y, width, height);
}

void wkGLBindFramebuffer(unsigned int target, unsigned int framebuffer) {
    WKSpriteRun::flush();
    followContext();
    // A read-only binding leaves the one drawn into as it was.
    const unsigned int kReadFramebuffer = 0x8CA8;  // GL_READ_FRAMEBUFFER, GL ES 3.0
    if (target != kReadFramebuffer) {
        s_current->cache.framebuffer = framebuffer;
    }
    noteCall("glBindFramebuffer");
    glBindFramebuffer(target, framebuffer);
}

namespace {

// A box the record keeps, asked of GL (by its name) only while unknown.
void recordedBox(int* recorded, bool* known, GLenum name, int box[4]) {
    if (!*known) {
        noteCall("glGetIntegerv");
        glGetIntegerv(name, recorded);
        *known = true;
    }
    for (int i = 0; i < 4; ++i) {
        box[i] = recorded[i];
    }
}

}  // namespace

void wkGLGetViewport(int box[4]) {
    followContext();
    recordedBox(s_current->cache.viewport, &s_current->cache.viewportKnown, GL_VIEWPORT, box);
}

void wkGLGetScissorBox(int box[4]) {
    followContext();
    recordedBox(s_current->cache.scissorBox, &s_current->cache.scissorBoxKnown, GL_SCISSOR_BOX, box);
}

bool wkGLScissorEnabled() {
    followContext();
    StateCache& cache = s_current->cache;
    if (!cache.scissorEnabledKnown) {
        noteCall("glIsEnabled");
        cache.scissorEnabled = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
        cache.scissorEnabledKnown = true;
    }
    return cache.scissorEnabled;
}

unsigned int wkGLFramebufferBinding() {
    followContext();
    StateCache& cache = s_current->cache;
    if (cache.framebuffer == kUnknown) {
        GLint bound = 0;
        noteCall("glGetIntegerv");
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        cache.framebuffer = static_cast<unsigned int>(bound);
    }
    return cache.framebuffer;
}

void wkGLGetClearColor(float color[4]) {
    followContext();
    StateCache& cache = s_current->cache;
    if (!cache.clearColorKnown) {
        noteCall("glGetFloatv");
        glGetFloatv(GL_COLOR_CLEAR_VALUE, cache.clearColor);
        cache.clearColorKnown = true;
    }
    for (int i = 0; i < 4; ++i) {
        color[i] = cache.clearColor[i];
    }
}

void wkGLSetCapability(unsigned int capability, bool enabled) {
    WKSpriteRun::flush();
    followContext();
    if (capability == GL_BLEND) {
        s_current->cache.blendSource = kUnknown;
        s_current->cache.blendDest = kUnknown;
    } else if (capability == GL_SCISSOR_TEST) {
        s_current->cache.scissorEnabled = enabled;
        s_current->cache.scissorEnabledKnown = true;
    }
    if (enabled) {
        noteCall("glEnable");
        glEnable(capability);
    } else {
        noteCall("glDisable");
        glDisable(capability);
    }
}

void wkGLStencilFunc(unsigned int func, int ref, unsigned int mask) {
    WKSpriteRun::flush();
    noteCall("glStencilFunc");
    glStencilFunc(func, ref, mask);
}

void wkGLStencilOp(unsigned int fail, unsigned int depthFail, unsigned int depthPass) {
    WKSpriteRun::flush();
    noteCall("glStencilOp");
    glStencilOp(fail, depthFail, depthPass);
}

void wkGLStencilMask(unsigned int mask) {
    WKSpriteRun::flush();
    noteCall("glStencilMask");
    glStencilMask(mask);
}

void wkGLDepthMask(bool write) {
    WKSpriteRun::flush();
    noteCall("glDepthMask");
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void wkGLColorMask(bool red, bool green, bool blue, bool alpha) {
    WKSpriteRun::flush();
    noteCall("glColorMask");
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}

void wkGLClearColor(float red, float green, float blue, float alpha) {
    WKSpriteRun::flush();
    followContext();
    StateCache& cache = s_current->cache;
    cache.clearColor[0] = red;
    cache.clearColor[1] = green;
    cache.clearColor[2] = blue;
    cache.clearColor[3] = alpha;
    cache.clearColorKnown = true;
    noteCall("glClearColor");
    glClearColor(red, green, blue, alpha);
}

void wkGLClear(unsigned int mask) {
    WKSpriteRun::flush();
    noteCall("glClear");
    glClear(mask);
}

void wkGLReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels) {
    WKSpriteRun::flush();
    noteCall("glReadPixels");
    glReadPixels(x, y, width, height, format, type, pixels);
}

void wkGLEnable(unsigned int serverState) {
    (void)serverState;
    WKSpriteRun::flush();
}

void wkGLFlushPendingDraws() {
    WKSpriteRun::flush();
    // Raw GL follows (a node's own draw, a host switching contexts): the
    // array buffer, which such a draw most often binds, is bound afresh by
    // the next draw of the engine's.
    followContext();
    s_current->cache.arrayBuffer = kUnknown;
}

void wkSetProjectionMatrixDirty() {}

}  // namespace wick
