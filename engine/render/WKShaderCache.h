#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;
class WKGLProgram;

// Keys of the built-in programs.
#define kWKShader_PositionTextureColor "ShaderPositionTextureColor"
#define kWKShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kWKShader_PositionColor "ShaderPositionColor"
#define kWKShader_PositionTexture "ShaderPositionTexture"
#define kWKShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kWKShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kWKShader_Position_uColor "ShaderPosition_uColor"
#define kWKShader_PositionLengthTextureColor "ShaderPositionLengthTextureColor"
#define kWKShader_ControlSwitch "Shader_ControlSwitch"

// Built-in program types, in the order they are built.
enum {
    kWKShaderType_PositionTextureColor,
    kWKShaderType_PositionTextureColorAlphaTest,
    kWKShaderType_PositionColor,
    kWKShaderType_PositionTexture,
    kWKShaderType_PositionTexture_uColor,
    kWKShaderType_PositionTextureA8Color,
    kWKShaderType_Position_uColor,
    kWKShaderType_PositionLengthTextureColor,
    kWKShaderType_ControlSwitch,
    kWKShaderType_MAX,
};

// The process-wide store of the nine built-in GL programs, built together on
// the first call of sharedShaderCache (which needs a current GL context) and
// kept under their keys until the purge. A program that fails to build is
// logged and left out, so its key finds nothing.
class WKShaderCache : public WKObject {
public:
    WKShaderCache();
    virtual ~WKShaderCache();

    // Inline: a sprite's draw asks for it.
    static WKShaderCache* sharedShaderCache() { return s_sharedShaderCache ? s_sharedShaderCache : makeShared(); }
    // Releases the cache and its hold on the programs; holders that retained
    // a program keep it alive.
    static void purgeSharedShaderCache();

    void loadDefaultPrograms();
    // False when the type is unknown or the program does not build.
    bool loadDefaultProgram(WKGLProgram* program, int type);
    // Not retained for the caller; NULL for an unknown key.
    WKGLProgram* programForKey(const char* key);
    // Keeps a program of one's own under a key (retained), replacing what
    // the key held; the built-in keys cannot be taken. False, with one
    // line, for a null program or key, or a built-in key.
    bool addProgram(WKGLProgram* program, const char* key);

    // The program that draws what `program` draws, for quads whose every
    // vertex colour is opaque white: the texture-only program stands in for
    // the texture-and-colour one (the colour would multiply each texel by
    // one), any other program stands for itself.
    WKGLProgram* programForOpaqueWhiteQuads(WKGLProgram* program) const {
        return program == m_pTextureColorProgram && m_pTextureProgram ? m_pTextureProgram : program;
    }
    // Whether the program writes each texel exactly as it samples it.
    bool writesTexelsAsSampled(WKGLProgram* program) const {
        return program && program == m_pTextureProgram;
    }
    // Whether the program writes each texel multiplied by the vertex colour,
    // and nothing else.
    bool writesTexelsTimesColour(WKGLProgram* program) const {
        return program && program == m_pTextureColorProgram;
    }

    // Changes whenever the answers above may: the built-in programs loaded
    // again, or the shared cache gone. A node that keeps what it chose from
    // them keeps it while this is the same.
    static unsigned int programsGeneration() { return s_uProgramsGeneration; }

private:
    bool init();
    static WKShaderCache* makeShared();

    WKDictionary* m_pPrograms;
    // The two programs programForOpaqueWhiteQuads pairs, as the dictionary
    // holds them (not retained here).
    WKGLProgram* m_pTextureColorProgram;
    WKGLProgram* m_pTextureProgram;

    static WKShaderCache* s_sharedShaderCache;
    static unsigned int s_uProgramsGeneration;
};

}  // namespace wick
