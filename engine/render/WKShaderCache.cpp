/*
 * Builds the engine's built-in GL programs from one table and hands them out by key from a
 * dictionary. makeShared creates the cache, and init makes the dictionary before
 * loadDefaultPrograms compiles, links and files each table row. The texture-and-colour and
 * texture-only programs are also kept as plain pointers, which the inline comparisons in the
 * header use. A static generation number moves on after each load and each destruction, so a
 * choice kept from those comparisons can be told to be stale.
 */
#include "engine/render/WKShaderCache.h"

#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkShaders.h"

namespace wick {

namespace {

struct BuiltinProgram {
    const char* key;
    // The sources are addresses of string pointers, followed only when loadDefaultProgram builds
    // the row.
    const char* const* vertexSource;
    const char* const* fragmentSource;
    // Names bound to attribute indices 0, 1 and 2; NULL where not used.
    const char* attributes[kWKVertexAttrib_MAX];
};

// Indexed by shader type, so the rows must keep the order of the enum, and a type added there
// needs a row here: a missing one would be zero-filled, with a null key and null sources.
const BuiltinProgram kBuiltins[kWKShaderType_MAX] = {
    {kWKShader_PositionTextureColor, &wkPositionTextureColor_vert, &wkPositionTextureColor_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, kWKAttributeNameTexCoord}},
    {kWKShader_PositionTextureColorAlphaTest, &wkPositionTextureColor_vert, &wkPositionTextureColorAlphaTest_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, kWKAttributeNameTexCoord}},
    {kWKShader_PositionColor, &wkPositionColor_vert, &wkPositionColor_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, nullptr}},
    {kWKShader_PositionTexture, &wkPositionTexture_vert, &wkPositionTexture_frag,
     {kWKAttributeNamePosition, nullptr, kWKAttributeNameTexCoord}},
    {kWKShader_PositionTexture_uColor, &wkPositionTexture_vert, &wkPositionTexture_uColor_frag,
     {kWKAttributeNamePosition, nullptr, kWKAttributeNameTexCoord}},
    {kWKShader_PositionTextureA8Color, &wkPositionTextureColor_vert, &wkPositionTextureA8Color_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, kWKAttributeNameTexCoord}},
    {kWKShader_Position_uColor, &wkPosition_uColor_vert, &wkPositionColor_frag,
     {kWKAttributeNamePosition, nullptr, nullptr}},
    // This vertex stage spells its texture coordinates "a_texcoord".
    {kWKShader_PositionLengthTextureColor, &wkPositionColorLengthTexture_vert, &wkPositionColorLengthTexture_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, "a_texcoord"}},
    {kWKShader_ControlSwitch, &wkPositionTextureColor_vert, &wkControlSwitch_frag,
     {kWKAttributeNamePosition, kWKAttributeNameColor, kWKAttributeNameTexCoord}},
};

}  // namespace

WKShaderCache::WKShaderCache()
    : m_pPrograms(nullptr), m_pTextureColorProgram(nullptr), m_pTextureProgram(nullptr) {}

// Static, so the count outlives any one cache: a first load gives 1, the purge 2 and the next load
// 3, never back to a number a node may have kept.
unsigned int WKShaderCache::s_uProgramsGeneration = 0;

WKShaderCache::~WKShaderCache() {
    WK_SAFE_RELEASE(m_pPrograms);
    ++s_uProgramsGeneration;
}

WKShaderCache* WKShaderCache::s_sharedShaderCache = nullptr;

WKShaderCache* WKShaderCache::makeShared() {
    // Stored before init, so a call to sharedShaderCache while the programs are being built
    // returns this cache instead of starting another.
    s_sharedShaderCache = new WKShaderCache();
    s_sharedShaderCache->init();
    return s_sharedShaderCache;
}

void WKShaderCache::purgeSharedShaderCache() {
    WKShaderCache* cache = s_sharedShaderCache;
    s_sharedShaderCache = nullptr;
    WK_SAFE_RELEASE(cache);
}

bool WKShaderCache::init() {
    m_pPrograms = new WKDictionary();
    loadDefaultPrograms();
    return true;
}

void WKShaderCache::loadDefaultPrograms() {
    // Every program would fail alike, each with its line.
    if (!WKLaunchCheck::hasGLContext()) {
        WKLaunchCheck::logBeforeLauncher("the built-in shaders are made");
        // The dictionary exists but gains nothing, and the generation stays as it was; a later
        // call with a context can still fill it.
        return;
    }
    for (int type = 0; type < kWKShaderType_MAX; ++type) {
        WKGLProgram* program = new WKGLProgram();
        if (loadDefaultProgram(program, type)) {
            m_pPrograms->setObject(program, kBuiltins[type].key);
        } else {
            WKLog("ERROR: built-in program %s did not build", HostQuote::quoted(kBuiltins[type].key).c_str());
        }
        // Drops the reference from new: a stored program lives on by the dictionary's hold, a
        // failed one ends here.
        program->release();
    }
    // Looked up afresh because a reload replaces the dictionary's entries. Either is null if its
    // build failed, and programForOpaqueWhiteQuads then returns its argument.
    m_pTextureColorProgram = programForKey(kWKShader_PositionTextureColor);
    m_pTextureProgram = programForKey(kWKShader_PositionTexture);
    ++s_uProgramsGeneration;
}

bool WKShaderCache::loadDefaultProgram(WKGLProgram* program, int type) {
    if (!program || type < 0 || type >= kWKShaderType_MAX) {
        return false;
    }
    const BuiltinProgram& builtin = kBuiltins[type];
    if (!program->initWithVertexShaderByteArray(*builtin.vertexSource, *builtin.fragmentSource)) {
        return false;
    }
    // Before the link, since GL applies attribute bindings only when linking. A null name leaves a
    // gap: ShaderPositionTexture binds 0 and 2 and skips 1.
    for (unsigned int index = 0; index < kWKVertexAttrib_MAX; ++index) {
        if (builtin.attributes[index]) {
            program->addAttribute(builtin.attributes[index], index);
        }
    }
    if (!program->link()) {
        return false;
    }
    // Uniform locations exist only once the link has succeeded.
    program->updateUniforms();
    return true;
}

WKGLProgram* WKShaderCache::programForKey(const char* key) {
    if (!key || !m_pPrograms) {
        return nullptr;
    }
    return static_cast<WKGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

bool WKShaderCache::addProgram(WKGLProgram* program, const char* key) {
    if (!program || !key || !m_pPrograms) {
        WKLog("ERROR: WKShaderCache::addProgram takes a program and a key");
        return false;
    }
    // Compared by text, not by pointer. Replacing a built-in entry could leave the two unretained
    // pointers dangling, and a key stays reserved even if its program failed to build.
    for (const BuiltinProgram& builtin : kBuiltins) {
        if (std::string(key) == builtin.key) {
            WKLog("ERROR: WKShaderCache: the key %s is the engine's own program's",
                  HostQuote::quoted(key).c_str());
            return false;
        }
    }
    m_pPrograms->setObject(program, std::string(key));
    return true;
}

}  // namespace wick
