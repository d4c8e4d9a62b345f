/*
 * Checks how shader programs are built, linked, fed uniforms and torn down, by comparing what the
 * engine's objects report with what GL itself answers. Programs come either from the shared shader
 * cache or from small sources passed through init, attribute binding, link and uniform lookup, in
 * that order. The tests share the GL context, its error flag, the shader cache and the matrix
 * stacks, so they clear or restore what they disturb. Programs are reference counted, and a test
 * that creates or retains one releases it. The last test makes two contexts of its own and fetches
 * the shared host again before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/WKPoolManager.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"
#include "tests/support/GLTestHost.h"
#include "tests/support/GLTestDraw.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

// Asks GL and not the engine's own record, so a check sees the program that is really bound.
GLint currentProgram() {
    GLint value = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    return value;
}

// WK_MVPMatrix is used without a declaration, so this compiles only because init supplies the
// built-in uniforms to the source.
const char* const kColorVertex = R"(
attribute vec4 a_position;
void main() { gl_Position = WK_MVPMatrix * a_position; }
)";

// u_test is not a built-in, so tests look its location up by name. It feeds the output colour,
// which keeps the linker from dropping it.
const char* const kColorFragment = R"(
uniform vec4 u_test;
void main() { gl_FragColor = u_test; }
)";

// A built program of the two sources, or NULL; the caller releases it.
WKGLProgram* buildProgram(const char* vertex, const char* fragment) {
    WKGLProgram* program = new WKGLProgram();
    if (!program->initWithVertexShaderByteArray(vertex, fragment)) {
        program->release();
        return nullptr;
    }
    // GL applies attribute indices when it links, so the name has to be tied to its index before
    // link().
    program->addAttribute(kWKAttributeNamePosition, kWKVertexAttrib_Position);
    if (!program->link()) {
        program->release();
        return nullptr;
    }
    // Uniform locations exist only after a successful link. A program returned from here is also
    // the current one, which the uniform tests rely on when they call glUniform directly.
    program->updateUniforms();
    return program;
}

}  // namespace

TEST(RenderGLProgram, NineBuiltInProgramsAndTheirLocations) {
    WK_REQUIRE_GL(host);
    // Drops programs left by earlier tests, so the cache is built again under this test's error
    // check.
    WKShaderCache::purgeSharedShaderCache();
    // Each glGetError call reports and clears one flag, so the loop runs until none is left;
    // otherwise an old error would be blamed on building the cache.
    while (glGetError() != GL_NO_ERROR) {
    }
    WKShaderCache* cache = WKShaderCache::sharedShaderCache();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(WKShaderCache::sharedShaderCache(), cache);

    // Locations the linker keeps: only what the stages use. "+" present, "-" absent.
    struct Row {
        // Character i of each string answers for entry i of the name arrays below. "++-+", for
        // example, expects a_position at 0, a_color at 1, no a_texCoord and a_texcoord at 2.
        const char* key;
        const char* attributes;  // a_position a_color a_texCoord a_texcoord
        const char* uniforms;    // WK_MVPMatrix WK_Texture0 u_color u_pointSize WK_alpha_value u_texture u_mask
    };
    const Row table[] = {
        {kWKShader_PositionTextureColor, "+++-", "++-----"},
        {kWKShader_PositionTextureColorAlphaTest, "+++-", "++--+--"},
        {kWKShader_PositionColor, "++--", "+------"},
        {kWKShader_PositionTexture, "+-+-", "++-----"},
        {kWKShader_PositionTexture_uColor, "+-+-", "+++----"},
        {kWKShader_PositionTextureA8Color, "+++-", "++-----"},
        {kWKShader_Position_uColor, "+---", "+-++---"},
        {kWKShader_PositionLengthTextureColor, "++-+", "+------"},
        {kWKShader_ControlSwitch, "+++-", "+----++"},
    };
    const char* const attributeNames[] = {"a_position", "a_color", "a_texCoord", "a_texcoord"};
    // The last two names differ only in case and share index 2; no row has both.
    const GLint attributeIndices[] = {0, 1, 2, 2};
    // The order must match the columns of the uniforms strings above.
    const char* const uniformNames[] = {"WK_MVPMatrix", "WK_Texture0",    "u_color", "u_pointSize",
                                        "WK_alpha_value", "u_texture", "u_mask"};
    for (const Row& row : table) {
        SCOPED_TRACE(row.key);
        WKGLProgram* program = cache->programForKey(row.key);
        ASSERT_NE(program, nullptr);
        // The cache holds the only reference. A caller that wants the program to outlive a purge
        // must retain it, as the next test does.
        EXPECT_EQ(program->retainCount(), 1u);
        EXPECT_EQ(cache->programForKey(row.key), program);
        GLuint name = program->getProgram();
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (int i = 0; i < 4; ++i) {
            GLint location = glGetAttribLocation(name, attributeNames[i]);
            // Attributes are compared by exact index because the engine chooses it before linking.
            // Uniforms are checked for presence alone, since the linker picks their locations.
            EXPECT_EQ(location, row.attributes[i] == '+' ? attributeIndices[i] : -1) << attributeNames[i];
        }
        for (int i = 0; i < 7; ++i) {
            GLint location = glGetUniformLocation(name, uniformNames[i]);
            EXPECT_EQ(location != -1, row.uniforms[i] == '+') << uniformNames[i];
        }
        EXPECT_EQ(program->getUniformLocationForBuiltin(kWKUniformMVPMatrix),
                  glGetUniformLocation(name, "WK_MVPMatrix"));
        // None of the built-ins uses the projection or model-view alone, time or randomness.
        EXPECT_EQ(program->getUniformLocationForBuiltin(kWKUniformPMatrix), -1);
        EXPECT_EQ(program->getUniformLocationForBuiltin(kWKUniformRandom01), -1);
        EXPECT_FALSE(program->usesTime());
        GLint sampler = glGetUniformLocation(name, "WK_Texture0");
        // Programs without this sampler are passed over. The unit starts at -1 so that a query
        // that writes nothing cannot pass for unit 0.
        if (sampler != -1) {
            GLint unit = -1;
            glGetUniformiv(name, sampler, &unit);
            EXPECT_EQ(unit, 0);
        }
    }
    // An unknown key and a null key both give null and raise no GL error.
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderGLProgram, PurgeLeavesHeldProgramsAliveAndRebuilds) {
    WK_REQUIRE_GL(host);
    WKGLProgram* held = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture);
    ASSERT_NE(held, nullptr);
    // The count is now 2, one for the cache and one for the test. The purge takes the cache's
    // away, which leaves the 1 expected below.
    held->retain();
    WKShaderCache::purgeSharedShaderCache();
    EXPECT_EQ(held->retainCount(), 1u);
    GLboolean isProgram = glIsProgram(held->getProgram());
    EXPECT_EQ(isProgram, GL_TRUE);

    WKGLProgram* fresh = WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTexture);
    ASSERT_NE(fresh, nullptr);
    // The held program is still alive, so neither its address nor its GL name can be reused. The
    // two inequalities therefore prove that a new program was built.
    EXPECT_NE(fresh, held);
    EXPECT_NE(fresh->getProgram(), held->getProgram());
    held->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderGLProgram, UnchangedUniformBytesAreNotUploaded) {
    WK_REQUIRE_GL(host);
    WKGLProgram* program = buildProgram(kColorVertex, kColorFragment);
    ASSERT_NE(program, nullptr);
    // glUniform4f below writes to whichever program is current, so this one must be bound before a
    // value can be planted in it.
    EXPECT_EQ(currentProgram(), static_cast<GLint>(program->getProgram()));
    GLint location = glGetUniformLocation(program->getProgram(), "u_test");
    ASSERT_NE(location, -1);
    // Reads the value back from GL, not from the copy the program keeps for comparison.
    auto uploaded = [&]() {
        GLfloat v[4] = {0, 0, 0, 0};
        glGetUniformfv(program->getProgram(), location, v);
        return std::vector<float>(v, v + 4);
    };

    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uploaded(), std::vector<float>({1, 2, 3, 4}));
    // Changed behind the cache's back: offering the same bytes again must not reach GL.
    glUniform4f(location, 9, 9, 9, 9);
    // The program's copy still says 1, 2, 3, 4 while GL holds the nines. The bytes match the copy,
    // so the upload is skipped and the nines stay.
    program->setUniformLocationWith4f(location, 1, 2, 3, 4);
    EXPECT_EQ(uploaded(), std::vector<float>({9, 9, 9, 9}));
    const float changed[4] = {5, 6, 7, 8};
    // These bytes differ from the remembered 1, 2, 3, 4, so they are uploaded and replace the
    // nines.
    program->setUniformLocationWith4fv(location, changed, 1);
    EXPECT_EQ(uploaded(), std::vector<float>({5, 6, 7, 8}));

    // Location -1 never uploads.
    EXPECT_FALSE(program->updateUniformLocation(-1, changed, sizeof(changed)));
    program->setUniformLocationWith4f(-1, 1, 1, 1, 1);
    program->setUniformLocationWith1f(-1, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();
}

TEST(RenderGLProgram, BuiltinMatricesFollowTheStacksAndUploadOnlyChanges) {
    WK_REQUIRE_GL(host);
    WKGLProgram* program = buildProgram(kColorVertex, kColorFragment);
    ASSERT_NE(program, nullptr);
    GLint mvp = program->getUniformLocationForBuiltin(kWKUniformMVPMatrix);
    ASSERT_NE(mvp, -1);
    auto uploaded = [&]() {
        wmMat4 m;
        glGetUniformfv(program->getProgram(), mvp, m.mat);
        return m;
    };

    // The returned projection is kept as the left factor of the expected product. The push is
    // undone by popOrtho at the end, so later tests do not inherit these matrices.
    const wmMat4 ortho = wktest::pushOrtho(100, 50, -1, 1);
    wmGLTranslatef(10, 20, 0);

    program->use();
    program->setUniformsForBuiltins();
    wmMat4 expected;
    wmMat4 modelView;
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelView);
    // Projection times model-view: a vertex goes through the model-view first. The other order
    // would give a different matrix.
    wmMat4Multiply(&expected, &ortho, &modelView);
    wmMat4 got = uploaded();
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(got.mat[i], expected.mat[i]) << i;
    }

    // Same matrices: nothing uploaded (a value planted behind the cache survives).
    wmMat4 planted;
    // The identity has 0 at index 12, the x translation, so reading 0 there afterwards shows that
    // the planted matrix was not overwritten.
    wmMat4Identity(&planted);
    glUniformMatrix4fv(mvp, 1, GL_FALSE, planted.mat);
    program->setUniformsForBuiltins();
    EXPECT_FLOAT_EQ(uploaded().mat[12], 0.0f);
    // A moved model-view is uploaded.
    wmGLTranslatef(5, 0, 0);
    program->setUniformsForBuiltins();
    // Moving the model-view by 5 in x adds 5 times the projection's x scale, mat[0], to the x
    // translation. The sum starts from the expected matrix and not from the planted identity,
    // because the whole matrix is uploaded.
    EXPECT_FLOAT_EQ(uploaded().mat[12], expected.mat[12] + 5 * ortho.mat[0]);

    wktest::popOrtho();
    program->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderGLProgram, TimeUniformsMarkTheProgram) {
    WK_REQUIRE_GL(host);
    // Both built-ins go into the output, so the linker keeps both.
    const char* fragment = "void main() { gl_FragColor = WK_SinTime + WK_Random01; }";
    WKGLProgram* program = buildProgram(kColorVertex, fragment);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->usesTime());
    const GLint random = program->getUniformLocationForBuiltin(kWKUniformRandom01);
    EXPECT_NE(random, -1);

    // The random values stay below 1 even when rand() is so close to 2^31
    // that it rounds up to 2^31 as a float (a glibc seed known to start so).
    const unsigned int kSeed = 22100322;
    srand(kSeed);
    // Just below 2^31 floats are 128 apart, so 2147483584, which is 2^31 - 64, is the lowest
    // integer that rounds up to 2^31. Where rand() gives a smaller value for this seed, the range
    // check is skipped.
    if (rand() >= 2147483584) {
        // Seeds again because the check above used up the first value; the upload must draw that
        // same one.
        srand(kSeed);
        program->use();
        program->setUniformsForBuiltins();
        // Starting at -1 makes the lower bound fail if the query writes nothing.
        GLfloat values[4] = {-1, -1, -1, -1};
        glGetUniformfv(program->getProgram(), random, values);
        for (GLfloat v : values) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 1.0f);
        }
    }
    // Seed 1 is the sequence a program gets when it never calls srand, so later tests see the
    // usual numbers.
    srand(1);
    program->release();
}

TEST(RenderGLProgram, LinkFailureIsLoggedAndTheProgramIsNeverUsed) {
    WK_REQUIRE_GL(host);
    // The fragment stage reads a varying the vertex stage never declares.
    const char* fragment = "varying lowp vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }";
    WKGLProgram* program = new WKGLProgram();
    // Each stage is valid alone, so compiling succeeds and the mismatch shows up only at link.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(kColorVertex, fragment));
    // Taken before link(), because the program gives up its name when linking fails and the test
    // still has to ask GL about it.
    GLuint glName = program->getProgram();
    // Starts from no current program, so the 0 expected after use() shows that the failed program
    // was not bound.
    wkGLUseProgram(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->link());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Wick: ERROR: Failed to link program"), std::string::npos) << log;
    // The linker's own message names the culprit.
    EXPECT_NE(log.find("v_missing"), std::string::npos) << log;
    EXPECT_EQ(program->getProgram(), 0u);
    EXPECT_EQ(glIsProgram(glName), GL_FALSE);

    // The remaining calls are made on a program without a GL name. They must leave the current
    // program at 0, every built-in location at -1 and the error flag clear.
    program->updateUniforms();
    program->use();
    EXPECT_EQ(currentProgram(), 0);
    for (int i = 0; i < kWKUniform_MAX; ++i) {
        EXPECT_EQ(program->getUniformLocationForBuiltin(i), -1);
    }
    program->setUniformsForBuiltins();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    program->release();
}

TEST(RenderGLProgram, CompileFailureIsLoggedAndInitFails) {
    WK_REQUIRE_GL(host);
    WKGLProgram* program = new WKGLProgram();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(program->initWithVertexShaderByteArray(kColorVertex, "void main() { gl_FragColor = nonsense; }"));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Failed to compile fragment shader"), std::string::npos) << log;
    EXPECT_NE(log.find("nonsense"), std::string::npos) << log;
    EXPECT_EQ(program->getProgram(), 0u);
    // Linking after a failed init reports failure as well. The object itself still exists and
    // needs its release.
    EXPECT_FALSE(program->link());
    program->release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A log of hundreds of errors is cut to its first few lines and a count;
// a source given as the other stage is named so in the same line.
TEST(RenderGLProgram, CompileLogsAreCutAndSwappedStagesNamed) {
    WK_REQUIRE_GL(host);
    // Every line assigns a different undeclared name, so each gives the compiler an error of its
    // own to report.
    std::string manyErrors = "void main() {\n";
    for (int i = 0; i < 300; ++i) {
        manyErrors += "    gl_FragColor = missing" + std::to_string(i) + ";\n";
    }
    manyErrors += "}\n";
    // More warnings than the line shows, then the error.
    std::string warningsFirst = "void main() {\n";
    // Each round reads a variable that was never given a value, which is legal but invites a
    // warning. The only real error, missingTint, comes after all eight rounds.
    for (int i = 0; i < 8; ++i) {
        warningsFirst += "    float a" + std::to_string(i) + ";\n    float b" + std::to_string(i) + " = a" +
                         std::to_string(i) + ";\n";
    }
    warningsFirst += "    gl_FragColor = vec4(b0) * missingTint;\n}\n";
    // said is the text the log must contain. The sources are borrowed pointers, so the strings
    // built above have to outlive the table.
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* said;
    };
    const Case cases[] = {
        {"300 errors", kColorVertex, manyErrors.c_str(), "more lines)"},
        {"8 warnings, then an error", kColorVertex, warningsFirst.c_str(), "missingTint"},
        {"fragment as vertex", kColorFragment, kColorFragment, "a fragment shader given as the vertex shader"},
        {"vertex as fragment", kColorVertex, kColorVertex, "a vertex shader given as the fragment shader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WKGLProgram* program = new WKGLProgram();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program->initWithVertexShaderByteArray(c.vertex, c.fragment));
        const std::string log = testing::internal::GetCapturedStdout();
        program->release();
        EXPECT_NE(log.find(c.said), std::string::npos) << log.substr(0, 2000);
        // The size and line limits apply together with the search above, so missingTint has to
        // survive the cut although the warnings come before it.
        EXPECT_LT(log.size(), 2000u) << log.substr(0, 2000);
        EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 2) << log.substr(0, 2000);
    }
}

TEST(RenderGLProgram, NullSourceLeavesTheStageOut) {
    WK_REQUIRE_GL(host);
    WKGLProgram* program = new WKGLProgram();
    // A null source is not a failure: init succeeds and attaches just the vertex shader. The
    // program is never linked here.
    EXPECT_TRUE(program->initWithVertexShaderByteArray(kColorVertex, nullptr));
    EXPECT_NE(program->getProgram(), 0u);
    GLint attached = 0;
    glGetProgramiv(program->getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 1);
    program->release();
}

// A program or texture made before the director was purged (its GL state,
// here its whole context, gone) and released after it, under a new context,
// forgets its name rather than deletes it: a new context may hand out the
// same names (Mesa does), and deleting one would take a live program or
// texture from under it.
TEST(RenderGLProgram, ObjectsOfAnEarlierGLStateAreForgottenNotDeleted) {
    // Makes a 1x1 white texture that the caller owns and must release.
    const auto texture = []() {
        const unsigned char white[4] = {255, 255, 255, 255};
        WKTexture2D* t = new WKTexture2D();
        EXPECT_TRUE(t->initWithData(white, kWKTexture2DPixelFormat_RGBA8888, 1, 1, WKSize(1, 1)));
        return t;
    };
    std::unique_ptr<HeadlessGLHost> first = HeadlessGLHost::create(8, 8);
    ASSERT_TRUE(first && first->makeCurrent());
    WKGLProgram* oldProgram = buildProgram(kColorVertex, kColorFragment);
    ASSERT_NE(oldProgram, nullptr);
    WKTexture2D* oldTexture = texture();
    // Both names are noted while their context is alive, since the texture answers 0 once the
    // state has been invalidated.
    const GLuint oldProgramName = oldProgram->getProgram();
    const GLuint oldTextureName = oldTexture->getName();
    first.reset();
    wkGLInvalidateStateCache();  // as the director's purge does

    std::unique_ptr<HeadlessGLHost> second = HeadlessGLHost::create(8, 8);
    ASSERT_TRUE(second && second->makeCurrent());
    // Objects are made in the same order as in the first context, which gives the new one the
    // chance to hand out the same names.
    WKGLProgram* program = buildProgram(kColorVertex, kColorFragment);
    ASSERT_NE(program, nullptr);
    WKTexture2D* live = texture();
    // The texture of the context that is gone has no name in this one.
    EXPECT_EQ(oldTexture->getName(), 0u);
    if (program->getProgram() != oldProgramName || live->getName() != oldTextureName) {
        // Only a context that gives out the same names again can show it.
        oldProgram->release();
        oldTexture->release();
        program->release();
        live->release();
        second.reset();
        // Both private contexts are gone by now, so the shared host is fetched again for the tests
        // that follow.
        ASSERT_NE(wkTestGLHost(), nullptr);
        GTEST_SKIP() << "the new context gives out other names";
    }

    // Not current, so that a deleted program would be gone at once.
    glUseProgram(0);
    oldProgram->release();
    oldTexture->release();
    // These names equal the old ones, so a release that deleted by name would have destroyed the
    // live objects.
    EXPECT_TRUE(glIsProgram(program->getProgram()));
    EXPECT_TRUE(glIsTexture(live->getName()));

    // Its own objects go with it.
    const GLuint programName = program->getProgram();
    const GLuint textureName = live->getName();
    program->release();
    live->release();
    EXPECT_FALSE(glIsProgram(programName));
    EXPECT_FALSE(glIsTexture(textureName));
    second.reset();
    // The record still describes the second context, so it is dropped before the shared one is
    // used.
    wkGLInvalidateStateCache();
    ASSERT_NE(wkTestGLHost(), nullptr);
}
