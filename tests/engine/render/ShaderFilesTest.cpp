#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/files/HostFileWatcher.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/render/WKDrawNode.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/wickmath/wickmath.h"
#include "tests/support/CodeNode.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/FileWatchTestEnv.h"
#include "tests/support/GLTestDraw.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

using namespace wick;

namespace {

const char* const kTintShader =
    "uniform sampler2D WK_Texture0;\n"
    "uniform vec4 u_tint;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * v_fragmentColor * u_tint;\n"
    "}\n";

// Opaque white everywhere but where the tint says.
const char* const kGreenShader =
    "uniform sampler2D WK_Texture0;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * vec4(0.0, 1.0, 0.0, 1.0);\n"
    "}\n";

// A w x h PNG of one colour (0xRRGGBBAA), as file bytes.
std::string png(int w, int h, uint32_t colour) {
    const wktest::Bytes bytes =
        wktest::encodePNG(wktest::rgbaBytes(std::vector<uint32_t>(static_cast<size_t>(w * h), colour)), w, h);
    return std::string(bytes.begin(), bytes.end());
}

class ShaderFiles : public FileWatchTestEnv {
protected:
    void SetUp() override {
        FileWatchTestEnv::SetUp();
        writeFile("tint.fsh", kTintShader);
        writeFile("white.png", png(4, 4, 0xFFFFFFFFu));
    }
    WKSprite* addSprite(WKGLProgram* program, float x, float y) {
        WKSprite* sprite = WKSprite::createWithFile("white.png");
        sprite->setShaderProgram(program);
        sprite->setPosition(WKPoint(x, y));
        sprite->setScale(2.0f);
        scene->addChild(sprite);
        return sprite;
    }
    // The scene's draw calls in one frame.
    unsigned int drawsOfFrame() {
        const unsigned int before = g_uNumberOfDraws;
        scene->visit();
        return g_uNumberOfDraws - before;
    }
    uint32_t pixel(int x, int y) { return host->readPixel(x, y); }
};

TEST_F(ShaderFiles, AProgramFromFilesDrawsWithItsUniformByName) {
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    EXPECT_FALSE(program->lastBuildFailed());
    program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
    addSprite(program, 20, 20);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    program->setUniform("u_tint", 0.0f, 0.0f, 1.0f, 1.0f);
    frame();
    EXPECT_EQ(pixel(20, 20), 0x0000FFFFu);
    // Kept by the cache under a key of one's own; the built-in keys are not given up.
    EXPECT_TRUE(WKShaderCache::sharedShaderCache()->addProgram(program, "tint"));
    EXPECT_EQ(WKShaderCache::sharedShaderCache()->programForKey("tint"), program);
    LogCapture log;
    EXPECT_FALSE(WKShaderCache::sharedShaderCache()->addProgram(program, kWKShader_PositionTextureColor));
    EXPECT_EQ(log.count("is the engine's own program's"), 1u);
}

// A file that does not build names the file and its line in one line, and
// the sprite draws as on the engine's default program.
TEST_F(ShaderFiles, AFileThatDoesNotBuildIsNamedWithItsLineAndDrawsAsTheDefault) {
    struct Case {
        const char* file;
        const char* text;  // null: no such file
        const char* named;
    };
    const Case cases[] = {
        {"syntax.fsh", "uniform vec4 u_tint;\nvoid main() {\n    gl_FragColor = u_tint +;\n}\n", "syntax.fsh:3: "},
        {"undeclared.fsh", "void main() {\n\n\n\n    gl_FragColor = nothing;\n}\n", "undeclared.fsh:5: "},
        {"absent.fsh", nullptr, "absent.fsh: "},
        {"swapped.fsh", "attribute vec4 a_position;\nvoid main() {\n    gl_Position = a_position;\n}\n",
         "swapped.fsh: a vertex shader given as the fragment shader (are the vertex and fragment files swapped?): "
         "swapped.fsh:1: "},
    };
    float x = 10;
    for (const Case& c : cases) {
        if (c.text) {
            writeFile(c.file, c.text);
        }
        LogCapture log;
        WKGLProgram* program = WKGLProgram::createWithFragmentFile(c.file);
        EXPECT_TRUE(program->lastBuildFailed()) << c.file;
        // One line names the file, with its line.
        EXPECT_EQ(log.count(c.file), 1u) << c.file;
        EXPECT_EQ(log.count(c.named), 1u) << c.file;
        addSprite(program, x, 20);
        x += 20;
    }
    frame();
    EXPECT_EQ(pixel(10, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(30, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(50, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(70, 20), 0xFFFFFFFFu);
}

// 500 sprites on one program of one's own are one draw call; a run breaks
// only where a node's value differs. Under a perspective projection a
// software rasteriser takes shorter runs.
TEST_F(ShaderFiles, SpritesSharingAProgramAndValuesDrawInOneRun) {
    director->setProjection(kWKDirectorProjection2D);
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
    std::vector<WKSprite*> sprites;
    for (int i = 0; i < 500; ++i) {
        const bool right = i >= 250;
        sprites.push_back(addSprite(program, (right ? 160.0f : 10.0f) + static_cast<float>(i % 25) * 2.0f,
                                    10.0f + static_cast<float>((i % 250) / 25) * 4.0f));
    }
    // One call, as the same sprites take on the engine's own program.
    program->retain();  // held while the sprites try the engine's program
    frame();
    EXPECT_EQ(drawsOfFrame(), 1u);
    for (WKSprite* sprite : sprites) {
        sprite->setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor));
    }
    EXPECT_EQ(drawsOfFrame(), 1u);
    for (WKSprite* sprite : sprites) {
        sprite->setShaderProgram(program);
    }
    program->release();
    for (int i = 250; i < 500; ++i) {
        sprites[static_cast<size_t>(i)]->setUniform("u_tint", 0.0f, 0.0f, 1.0f, 1.0f);
    }
    frame();
    EXPECT_EQ(drawsOfFrame(), 2u);
    frame();
    EXPECT_EQ(pixel(12, 12), 0xFF0000FFu);
    EXPECT_EQ(pixel(162, 12), 0x0000FFFFu);
    // Values that alternate break the run at every sprite.
    for (int i = 0; i < 10; ++i) {
        sprites[static_cast<size_t>(i)]->setUniform("u_tint", 0.0f, i % 2 ? 1.0f : 0.5f, 0.0f, 1.0f);
    }
    // Ten runs of one, then the rest of the left half and the right half.
    frame();
    EXPECT_EQ(drawsOfFrame(), 10u + 2u);

    director->setProjection(kWKDirectorProjection3D);
    frame();
    const unsigned int perRun = wkQuadsPerDraw() == kWKQuadsPerDraw ? kWKQuadsPerDraw : WKSpriteRun::kCapacity;
    EXPECT_EQ(drawsOfFrame(), 10 + (240 + perRun - 1) / perRun + (250 + perRun - 1) / perRun);
    EXPECT_EQ(pixel(162, 12), 0x0000FFFFu);
}

TEST_F(ShaderFiles, AnUnknownNameOrAWrongTypeIsNamedOnce) {
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    program->setUniform("u_tint", 1.0f, 1.0f, 1.0f, 1.0f);
    WKSprite* sprite = addSprite(program, 20, 20);
    sprite->setUniform("u_missing", 1.0f);
    LogCapture log;
    frame();
    frame();
    EXPECT_EQ(log.count("no uniform \"u_missing\""), 1u);
    LogCapture wrongType;
    sprite->setUniform("u_tint", 2);
    frame();
    frame();
    EXPECT_EQ(wrongType.count("uniform \"u_tint\" is a vec4, not an int"), 1u);
}

// Floats sent to a uniform of another kind are named once each, and the
// node draws as if they had not been sent.
TEST_F(ShaderFiles, FloatsSentToAnIntSamplerOrMatrixAreNamedOnce) {
    writeFile("kinds.fsh",
              "uniform sampler2D WK_Texture0;\nuniform int u_count;\nuniform mat4 u_matrix;\n"
              "varying vec2 v_texCoord;\n"
              "void main() {\n    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * (u_matrix[0] + vec4(0.0, 0.0, 0.0, 1.0)) * float(u_count + 1);\n}\n");
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("kinds.fsh");
    ASSERT_FALSE(program->lastBuildFailed());
    wmMat4 identity;
    wmMat4Identity(&identity);
    program->setUniform("u_matrix", identity);
    WKSprite* sprite = addSprite(program, 20, 20);
    struct Case {
        const char* name;
        const char* said;
    };
    const Case cases[] = {
        {"u_count", "uniform \"u_count\" is an int, not a float"},
        {"WK_Texture0", "uniform \"WK_Texture0\" is a sampler2D, not a float"},
        {"u_matrix", "uniform \"u_matrix\" is a mat4, not a float"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        sprite->setUniform(c.name, 0.0f);
        frame();
        frame();
        EXPECT_EQ(log.count(c.said), 1u) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        // Red from the matrix's first column, the int left at 0, the sprite's texture sampled.
        EXPECT_EQ(pixel(20, 20), 0xFF0000FFu) << c.name;
    }
}

// A value one node set is put back to zero for the next node on the
// program, which sets none.
TEST_F(ShaderFiles, AValueANodeSetIsZeroForTheNextNode) {
    writeFile("red.fsh", "uniform float u_red;\nvoid main() {\n    gl_FragColor = vec4(u_red, 0.0, 0.0, 1.0);\n}\n");
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("red.fsh");
    addSprite(program, 20, 20)->setUniform("u_red", 1.0f);
    addSprite(program, 40, 20);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(pixel(40, 20), 0x000000FFu);
}

// A file opening with "#version 100" builds and draws, and its lines keep
// their numbers in an error.
TEST_F(ShaderFiles, AFileStartingWithVersionBuildsAndKeepsItsLineNumbers) {
    writeFile("versioned.fsh", std::string("#version 100\n") + kGreenShader);
    writeFile("versionedbad.fsh", "#version 100\nvoid main() {\n    gl_FragColor = nothing;\n}\n");
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("versioned.fsh");
    EXPECT_FALSE(program->lastBuildFailed());
    addSprite(program, 20, 20);
    LogCapture log;
    EXPECT_TRUE(WKGLProgram::createWithFragmentFile("versionedbad.fsh")->lastBuildFailed());
    EXPECT_EQ(log.count("versionedbad.fsh:3: "), 1u);
    frame();
    EXPECT_EQ(pixel(20, 20), 0x00FF00FFu);
}

// Reloads free the program's old link in another context that uses it
// (there, where it can be): the programs alive there stay as many however
// often the file is taken again.
TEST_F(ShaderFiles, AReloadLeavesNoOldLinkInAnotherContext) {
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    ASSERT_FALSE(program->lastBuildFailed());
    std::unique_ptr<HeadlessGLHost> other = HeadlessGLHost::create(16, 16);
    ASSERT_TRUE(other && other->makeCurrent());
    auto programsAlive = [] {
        int alive = 0;
        for (GLuint name = 1; name < 400; ++name) {
            alive += glIsProgram(name) ? 1 : 0;
        }
        return alive;
    };
    std::vector<int> alive;
    std::vector<int> aliveHere;
    for (int reload = 0; reload < 4; ++reload) {
        ASSERT_NE(program->getProgram(), 0u);
        alive.push_back(programsAlive());
        ASSERT_TRUE(host->makeCurrent());
        writeFile("tint.fsh", std::string(kTintShader) + "// " + std::to_string(reload) + "\n");
        ASSERT_TRUE(program->reloadFiles());
        aliveHere.push_back(programsAlive());
        ASSERT_TRUE(other->makeCurrent());
    }
    EXPECT_EQ(alive, std::vector<int>(4, alive[0]));
    EXPECT_EQ(aliveHere, std::vector<int>(4, aliveHere[0]));
    ASSERT_TRUE(host->makeCurrent());
}

// A reload while a run of the program's sprites is still queued (from a
// node's draw): the queued sprites are drawn by the program they were
// queued under, the later ones and the next frame by the new one.
TEST_F(ShaderFiles, AReloadWhileARunIsQueuedDrawsTheQueuedSpritesByTheOldProgram) {
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
    addSprite(program, 20, 20);
    int reloads = 0;
    unsigned int drawnInTheReload = 0;
    scene->addChild(CodeNode::create([this, program, &reloads, &drawnInTheReload] {
        if (reloads++ == 0) {
            writeFile("tint.fsh", kGreenShader);
            const unsigned int before = g_uNumberOfDraws;
            EXPECT_TRUE(program->reloadFiles());
            drawnInTheReload = g_uNumberOfDraws - before;
        }
    }));
    addSprite(program, 40, 20);
    frame();
    // The first sprite's run was still queued when the reload began.
    EXPECT_EQ(drawnInTheReload, 1u);
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(pixel(40, 20), 0x00FF00FFu);
    frame();
    EXPECT_EQ(pixel(20, 20), 0x00FF00FFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A texture by name goes to a unit of its own.
TEST_F(ShaderFiles, ATextureByNameIsSampledOnAUnitOfItsOwn) {
    writeFile("mask.fsh",
              "uniform sampler2D WK_Texture0;\nuniform sampler2D u_mask;\nvarying vec2 v_texCoord;\n"
              "void main() {\n    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * texture2D(u_mask, v_texCoord);\n}\n");
    writeFile("yellow.png", png(4, 4, 0xFFFF00FFu));
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("mask.fsh");
    WKSprite* sprite = addSprite(program, 20, 20);
    sprite->setUniform("u_mask", WKTextureCache::sharedTextureCache()->addImage("yellow.png"));
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFFFF00FFu);
}

// A texture one node set by name is not sampled by the next node, which
// sets none: its sampler goes back to unit 0, its own texture.
TEST_F(ShaderFiles, ASamplerANodeSetIsPutBackForTheNextNode) {
    writeFile("mask.fsh",
              "uniform sampler2D WK_Texture0;\nuniform sampler2D u_mask;\nvarying vec2 v_texCoord;\n"
              "void main() {\n    gl_FragColor = texture2D(u_mask, v_texCoord);\n}\n");
    writeFile("yellow.png", png(4, 4, 0xFFFF00FFu));
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("mask.fsh");
    addSprite(program, 20, 20)->setUniform("u_mask", WKTextureCache::sharedTextureCache()->addImage("yellow.png"));
    addSprite(program, 40, 20);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFFFF00FFu);
    EXPECT_EQ(pixel(40, 20), 0xFFFFFFFFu);
}

// Mistakes that would draw nothing, or anything, each named once.
TEST_F(ShaderFiles, SilentMistakesAreNamedOnce) {
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
    WKSprite* sprite = addSprite(program, 20, 20);
    WKDrawNode* shapes = WKDrawNode::create();
    scene->addChild(shapes);
    const wkColor4F white = {1, 1, 1, 1};
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        program->setUniform("u_tint", std::nanf(""), 0.0f, 0.0f, 1.0f);
        sprite->setUniform("u_tint", 1.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
        sprite->setShaderProgram(nullptr);
        shapes->drawCircle(WKPoint(60, 60), -3.0f, white, 0.0f, white);
        shapes->drawCircle(WKPoint(60, 60), std::nanf(""), white, 0.0f, white);
        shapes->drawCircle(WKPoint(60, 60), 0.0f, white, 0.0f, white);
    }
    frame();
    // The earlier values and program stand.
    EXPECT_EQ(sprite->getShaderProgram(), program);
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(log.count("setUniform(\"u_tint\"): a value that is not a finite number"), 1u);
    EXPECT_EQ(log.count("setShaderProgram(nullptr): no program was given"), 1u);
    EXPECT_EQ(log.count("drawCircle: a radius of -3 is no length"), 1u);
    EXPECT_EQ(log.lines().size(), 3u);
}

// Files taken again: a shader rebuilt in place (a broken one keeps the last
// good build, with its line), a picture's new pixels in the texture nodes hold.
TEST_F(ShaderFiles, ChangedFilesAreTakenAgainInPlace) {
    WKResourceWatcher::start();
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("tint.fsh");
    program->setUniform("u_tint", 1.0f, 0.0f, 0.0f, 1.0f);
    WKSprite* sprite = addSprite(program, 20, 20);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);

    writeFile("tint.fsh", kGreenShader);
    frame();
    EXPECT_EQ(pixel(20, 20), 0x00FF00FFu);
    EXPECT_EQ(sprite->getShaderProgram(), program);

    LogCapture log;
    writeFile("tint.fsh", "void main() {\n\n    gl_FragColor = ;\n}\n");
    frame();
    EXPECT_EQ(pixel(20, 20), 0x00FF00FFu);
    EXPECT_TRUE(program->lastBuildFailed());
    EXPECT_EQ(log.count("tint.fsh:3: "), 1u);

    WKTexture2D* texture = sprite->getTexture();
    writeFile("white.png", png(4, 4, 0x808080FFu));
    frame();
    EXPECT_EQ(sprite->getTexture(), texture);
    EXPECT_EQ(pixel(20, 20), 0x008000FFu);

    // A picture that no longer reads keeps the last good pixels, named once.
    LogCapture unread;
    writeFile("white.png", "not a picture");
    frame();
    EXPECT_EQ(pixel(20, 20), 0x008000FFu);
    EXPECT_EQ(unread.count("white.png"), 1u);

    // Both fixed: each says once that it reads again, and is drawn.
    LogCapture fixed;
    writeFile("tint.fsh", kTintShader);
    writeFile("white.png", png(4, 4, 0xFFFFFFFFu));
    frame();
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    EXPECT_FALSE(program->lastBuildFailed());
    EXPECT_EQ(fixed.count("tint.fsh\" reads again"), 1u);
    EXPECT_EQ(fixed.count("white.png\" reads again"), 1u);
    EXPECT_EQ(fixed.lines().size(), 2u);
}

// A fragment stage whose green is `terms` uses of "a" chained by "+".
std::string chainedTerms(int terms) {
    std::string source = "uniform float a;\nvoid main() {\n    gl_FragColor = vec4(1.0, ";
    for (int i = 1; i < terms; ++i) {
        source += "a+";
    }
    return source + "a, 0.0, 1.0);\n}\n";
}

// A chain of terms within the bound builds and draws (the driver's
// compiler recursing once per term); the 40 KB one of 20,000 terms is past
// the bound: refused with one line, the program draws as the default.
TEST_F(ShaderFiles, ALongChainOfTermsBuildsAndASourcePastTheBoundIsRefused) {
    writeFile("long.fsh", chainedTerms(4000));
    writeFile("longer.fsh", chainedTerms(20000));
    LogCapture log;
    WKGLProgram* program = WKGLProgram::createWithFragmentFile("long.fsh");
    EXPECT_FALSE(program->lastBuildFailed());
    program->setUniform("a", 0.0f);
    addSprite(program, 20, 20);
    WKGLProgram* refused = WKGLProgram::createWithFragmentFile("longer.fsh");
    EXPECT_TRUE(refused->lastBuildFailed());
    addSprite(refused, 40, 20);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    EXPECT_EQ(pixel(40, 20), 0xFFFFFFFFu);
    EXPECT_EQ(log.count("longer.fsh: the source is 40074 bytes; a shader source may be at most 32768"), 1u);
    EXPECT_EQ(log.count("long.fsh"), 0u);
}

// A picture taken again gets new pixels, not new filtering or wrapping.
TEST_F(ShaderFiles, APictureTakenAgainKeepsItsFilteringAndWrapping) {
    WKResourceWatcher::start();
    WKSprite* sprite = addSprite(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor), 20, 20);
    WKTexture2D* texture = sprite->getTexture();
    // Repeating takes the picture out of any atlas page: its own texture.
    texture->setTexParameters(GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT);
    EXPECT_FALSE(texture->isInAtlasPage());
    frame();
    const unsigned int before = texture->getName();
    writeFile("white.png", png(4, 4, 0x808080FFu));
    frame();
    EXPECT_EQ(pixel(20, 20), 0x808080FFu);
    ASSERT_NE(texture->getName(), before);
    wkGLBindTexture2D(texture->getName());
    const GLenum names[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    const GLint expected[4] = {GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT};
    for (int i = 0; i < 4; ++i) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, names[i], &value);
        EXPECT_EQ(value, expected[i]) << i;
    }
}

// A picture with mipmaps taken again has them made again from its new
// pixels: under a mipmap filter a texture with its first level alone is
// incomplete and samples black.
TEST_F(ShaderFiles, APictureTakenAgainKeepsItsMipmaps) {
    WKResourceWatcher::start();
    WKSprite* sprite = addSprite(WKShaderCache::sharedShaderCache()->programForKey(kWKShader_PositionTextureColor), 20, 20);
    WKTexture2D* texture = sprite->getTexture();
    texture->generateMipmap();
    texture->setTexParameters(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    frame();
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFFFu);
    const unsigned int before = texture->getName();
    writeFile("white.png", png(4, 4, 0x808080FFu));
    frame();
    ASSERT_NE(texture->getName(), before);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_EQ(pixel(20, 20), 0x808080FFu);
    wkGLBindTexture2D(texture->getName());
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
}

bool holdsFileWatcher() {
    for (int fd = 0; fd < 1024; ++fd) {
        char target[64] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == "anon_inode:inotify") {
            return true;
        }
    }
    return false;
}

// A file renamed into place is whole at once; one written in place only
// after 100 ms without a change. Nothing is open before a folder is watched.
TEST(HostFileWatcher, TakesAFileOnceWhole) {
    TempDir dir;
    {
        HostFileWatcher watcher;
        EXPECT_FALSE(holdsFileWatcher());
        std::string reason;
        const std::string folder = dir.path().substr(0, dir.path().size() - 1);
        ASSERT_TRUE(watcher.watchFolder(folder, &reason)) << reason;
        EXPECT_TRUE(holdsFileWatcher());
        std::ofstream(dir.file("a.part")) << "a";
        std::rename(dir.file("a.part").c_str(), dir.file("a.txt").c_str());
        const uint64_t t = 1000000;
        std::vector<std::string> whole = watcher.takeChanged(t);
        EXPECT_NE(std::find(whole.begin(), whole.end(), folder + "/a.txt"), whole.end());
        std::ofstream(dir.file("b.txt")) << "first step";
        EXPECT_TRUE(watcher.takeChanged(t + 10).empty());
        std::ofstream(dir.file("b.txt"), std::ios::app) << "second step";
        EXPECT_TRUE(watcher.takeChanged(t + 60).empty());
        EXPECT_TRUE(watcher.takeChanged(t + 60 + HostFileWatcher::kQuietMilliseconds - 1).empty());
        whole = watcher.takeChanged(t + 60 + HostFileWatcher::kQuietMilliseconds);
        EXPECT_EQ(whole, std::vector<std::string>{folder + "/b.txt"});
        // Written again later: handed on again, once.
        std::ofstream(dir.file("b.txt"), std::ios::app) << "third step";
        const uint64_t later = t + 1000;
        EXPECT_TRUE(watcher.takeChanged(later).empty());
        whole = watcher.takeChanged(later + HostFileWatcher::kQuietMilliseconds);
        EXPECT_EQ(whole, std::vector<std::string>{folder + "/b.txt"});
    }
    EXPECT_FALSE(holdsFileWatcher());
}

}  // namespace
