#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "tests/support/GLTestHost.h"

using namespace wick;

namespace {

// Records the GL calls the state cache makes while alive.
class CallRecorder {
public:
    CallRecorder() { wkGLSetCallObserver(&CallRecorder::observe, this); }
    ~CallRecorder() { wkGLSetCallObserver(nullptr, nullptr); }

    // The calls recorded since the last take, and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }

private:
    static void observe(const char* name, void* self) { static_cast<CallRecorder*>(self)->m_calls.push_back(name); }
    std::vector<std::string> m_calls;
};

typedef std::vector<std::string> Calls;

GLint glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A linked program (GL refuses to make an unlinked one current).
GLuint linkedProgram() {
    const char* vertex = "attribute vec4 p; void main() { gl_Position = p; }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0); }";
    GLuint program = glCreateProgram();
    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vertex, nullptr);
    glShaderSource(shaders[1], 1, &fragment, nullptr);
    for (GLuint shader : shaders) {
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

bool attribEnabled(GLuint index) {
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// GL and the record start out agreeing on every item, whatever earlier
// tests left behind.
class RenderGLStateCache : public ::testing::Test {
protected:
    void SetUp() override {
        host = wkTestGLHost();
        ASSERT_NE(host, nullptr) << "no headless GL context";
        glBindVertexArrayOES(0);
        for (GLuint i = 0; i < kWKVertexAttrib_MAX; ++i) {
            glDisableVertexAttribArray(i);
        }
        glUseProgram(0);
        wkGLInvalidateStateCache();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        wkGLInvalidateStateCache();
    }

    HeadlessGLHost* host = nullptr;
};

}  // namespace

TEST_F(RenderGLStateCache, RepeatedProgramCostsNoCall) {
    GLuint a = linkedProgram();
    GLuint b = linkedProgram();
    CallRecorder recorder;

    wkGLUseProgram(a);
    EXPECT_EQ(recorder.take(), Calls({"glUseProgram"}));
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(a));
    wkGLUseProgram(a);
    EXPECT_EQ(recorder.take(), Calls());
    wkGLUseProgram(b);
    EXPECT_EQ(recorder.take(), Calls({"glUseProgram"}));

    // Forgotten: the same program reaches GL again.
    wkGLInvalidateStateCache();
    wkGLUseProgram(b);
    EXPECT_EQ(recorder.take(), Calls({"glUseProgram"}));

    // Deleting the current program forgets it, so using it again (by a name
    // GL may hand out anew) is not skipped.
    wkGLDeleteProgram(b);
    EXPECT_EQ(recorder.take(), Calls({"glDeleteProgram"}));
    wkGLUseProgram(a);
    wkGLUseProgram(0);
    recorder.take();
    wkGLDeleteProgram(a);
}

TEST_F(RenderGLStateCache, BlendPairsAndTheOneZeroPairTurnsBlendingOff) {
    struct Step {
        GLenum src, dst;
        Calls calls;
        bool blending;
    };
    const Step steps[] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {"glEnable", "glBlendFunc"}, true},
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {}, true},
        {GL_ONE, GL_ZERO, {"glDisable"}, false},
        {GL_ONE, GL_ZERO, {}, false},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, {"glEnable", "glBlendFunc"}, true},
    };
    CallRecorder recorder;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "blend " << step.src << ", " << step.dst);
        wkGLBlendFunc(step.src, step.dst);
        EXPECT_EQ(recorder.take(), step.calls);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, step.blending);
        if (step.blending) {
            EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), static_cast<GLint>(step.src));
            EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), static_cast<GLint>(step.dst));
        }
    }
}

TEST_F(RenderGLStateCache, RepeatedTextureCostsNoCallAndDeleteForgetsEveryUnit) {
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    CallRecorder recorder;

    wkGLBindTexture2D(textures[0]);
    EXPECT_EQ(recorder.take(), Calls({"glActiveTexture", "glBindTexture"}));
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));
    // Not even the active unit is selected again.
    wkGLBindTexture2D(textures[0]);
    EXPECT_EQ(recorder.take(), Calls());

    wkGLBindTexture2DN(1, textures[0]);
    EXPECT_EQ(recorder.take(), Calls({"glActiveTexture", "glBindTexture"}));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    wkGLBindTexture2DN(1, textures[0]);
    EXPECT_EQ(recorder.take(), Calls());

    // GL unbinds a deleted texture from every unit, and the record follows;
    // the active unit is made active again only when it changes.
    wkGLDeleteTexture(textures[0]);
    EXPECT_EQ(recorder.take(), Calls({"glDeleteTextures"}));
    wkGLBindTexture2DN(1, textures[0]);
    EXPECT_EQ(recorder.take(), Calls({"glBindTexture"}));
    wkGLBindTexture2D(textures[1]);
    EXPECT_EQ(recorder.take(), Calls({"glActiveTexture", "glBindTexture"}));
    wkGLBindTexture2D(0);
    EXPECT_EQ(recorder.take(), Calls({"glBindTexture"}));
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    wkGLBindTexture2DN(1, 0);
    wkGLDeleteTexture(textures[1]);
    glActiveTexture(GL_TEXTURE0);
}

// The array buffer is bound once while it stays the same, and a deleted one
// is forgotten, so that a buffer made later under its name is bound.
TEST_F(RenderGLStateCache, RepeatedArrayBufferCostsNoCallAndDeleteForgetsIt) {
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    CallRecorder recorder;

    wkGLBindArrayBuffer(buffers[0]);
    EXPECT_EQ(recorder.take(), Calls({"glBindBuffer"}));
    EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffers[0]));
    wkGLBindArrayBuffer(buffers[0]);
    EXPECT_EQ(recorder.take(), Calls());
    // The binding outlives a change of array object.
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
    recorder.take();
    wkGLBindArrayBuffer(buffers[0]);
    EXPECT_EQ(recorder.take(), Calls());

    wkGLDeleteBuffers(1, &buffers[0]);
    EXPECT_EQ(recorder.take(), Calls({"glDeleteBuffers"}));
    EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), 0);
    GLuint again = 0;
    glGenBuffers(1, &again);
    wkGLBindArrayBuffer(again);
    EXPECT_EQ(recorder.take(), Calls({"glBindBuffer"}));
    EXPECT_EQ(glInteger(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(again));
    // Deleting one that is not bound leaves the record alone.
    wkGLDeleteBuffers(1, &buffers[1]);
    wkGLBindArrayBuffer(again);
    EXPECT_EQ(recorder.take(), Calls({"glDeleteBuffers"}));

    wkGLBindArrayBuffer(0);
    wkGLDeleteBuffers(1, &again);
}

TEST_F(RenderGLStateCache, AttributeFlagsLeaveArrayObjectsFirst) {
    GLuint vao = 0;
    glGenVertexArraysOES(1, &vao);
    CallRecorder recorder;

    wkGLBindVAO(vao);
    EXPECT_EQ(recorder.take(), Calls({"glBindVertexArrayOES"}));
    wkGLBindVAO(vao);
    EXPECT_EQ(recorder.take(), Calls());

    wkGLEnableVertexAttribs(kWKVertexAttribFlag_PosColorTex);
    EXPECT_EQ(recorder.take(), Calls({"glBindVertexArrayOES", "glEnableVertexAttribArray",
                                      "glEnableVertexAttribArray", "glEnableVertexAttribArray"}));
    EXPECT_EQ(glInteger(GL_VERTEX_ARRAY_BINDING_OES), 0);
    for (GLuint i = 0; i < kWKVertexAttrib_MAX; ++i) {
        EXPECT_TRUE(attribEnabled(i)) << i;
    }
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_PosColorTex);
    EXPECT_EQ(recorder.take(), Calls());

    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
    EXPECT_EQ(recorder.take(), Calls({"glDisableVertexAttribArray", "glDisableVertexAttribArray"}));
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(1));
    EXPECT_FALSE(attribEnabled(2));

    // The array object's own enables were never touched.
    glBindVertexArrayOES(vao);
    EXPECT_FALSE(attribEnabled(0));
    glBindVertexArrayOES(0);
    glDeleteVertexArraysOES(1, &vao);
    wkGLEnableVertexAttribs(0);
}
