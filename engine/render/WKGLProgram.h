#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

// Attribute names every built-in vertex stage declares.
#define kWKAttributeNamePosition "a_position"
#define kWKAttributeNameColor "a_color"
#define kWKAttributeNameTexCoord "a_texCoord"

// Uniforms the engine fills in for every program that declares them.
#define kWKUniformPMatrix_s "WK_PMatrix"
#define kWKUniformMVMatrix_s "WK_MVMatrix"
#define kWKUniformMVPMatrix_s "WK_MVPMatrix"
#define kWKUniformTime_s "WK_Time"
#define kWKUniformSinTime_s "WK_SinTime"
#define kWKUniformCosTime_s "WK_CosTime"
#define kWKUniformRandom01_s "WK_Random01"
#define kWKUniformSampler_s "WK_Texture0"
#define kWKUniformAlphaTestValue "WK_alpha_value"

enum {
    kWKUniformPMatrix,
    kWKUniformMVMatrix,
    kWKUniformMVPMatrix,
    kWKUniformTime,
    kWKUniformSinTime,
    kWKUniformCosTime,
    kWKUniformRandom01,
    kWKUniformSampler,
    kWKUniform_MAX,
};

// One linked GL ES 2.0 program. Both sources are compiled behind a fixed
// header (a precision line and the block of built-in matrix and time
// uniforms), the engine's attributes are bound to their fixed indices, and
// uniform values are uploaded through a per-program cache that skips a value
// whose bytes did not change since the last upload to the same location.
//
// Order of use: initWithVertexShaderByteArray, addAttribute for each
// attribute, link, updateUniforms; then per draw use, setUniformsForBuiltins
// and the program's own uniform setters.
//
// A program that fails to compile or link is reported in the log with the GL
// info log and keeps no GL program: use() then leaves the current program
// alone and every uniform location is -1.
//
// A GL program belongs to the context that linked it. The sources and
// attribute bindings are kept, so a program used in another context (or
// after the GL state was invalidated) is linked there again, the same way;
// the programs of the last few contexts are kept for when their context is
// current again, and one of a context that is gone is forgotten, not
// deleted.
class WKGLProgram : public WKObject {
public:
    WKGLProgram();
    virtual ~WKGLProgram();

    // Either source may be NULL (that stage gets no shader). False, with the
    // compiler's log written out, when a given source does not compile.
    bool initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray);
    void addAttribute(const char* attributeName, unsigned int index);
    // False, with the linker's log written out, when the link fails; the GL
    // program is then deleted.
    bool link();
    // Looks up the built-in uniforms, makes the program current and points
    // "WK_Texture0" at texture unit 0.
    void updateUniforms();
    void use();

    // True when the value must be uploaded: the location is valid and its
    // bytes differ from the last ones offered for it.
    bool updateUniformLocation(int location, const void* data, unsigned int bytes);

    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices);

    // Projection, model-view and their product from the matrix stacks; the
    // time uniforms when the program declares any; "WK_Random01" when declared.
    void setUniformsForBuiltins();
    // For vertices already in world space: the projection (16 floats, column
    // major), an identity model-view, and the projection again as their
    // product. Each reaches GL only when it changed.
    void setUniformsForWorldSpace(const float* projection);

    // Compiles one stage behind the fixed header; false (with the compiler's
    // log and the source written out) when it does not compile.
    bool compileShader(unsigned int* shader, unsigned int type, const char* source);

    // The GL program in the current context (linked there first when it is
    // new to the program); 0 when it does not link.
    unsigned int getProgram();
    int getUniformLocationForBuiltin(int which) const { return m_uUniforms[which]; }
    bool usesTime() const { return m_bUsesTime; }

private:
    // What a program linked in one context keeps: its name there, the
    // locations of the built-in uniforms and the values last sent to it.
    struct Linked {
        unsigned int generation = 0;
        unsigned int program = 0;
        int uniforms[kWKUniform_MAX] = {};
        std::unordered_map<int, std::vector<unsigned char>> uniformCache;
    };
    // The contexts besides the current one whose programs are kept.
    static const unsigned int kKeptContexts = 3;

    void discardShaders();
    // Compiles the kept sources and attaches them to a new GL program.
    bool makeProgram();
    // Makes the program's GL objects those of the current GL state: the
    // ones of the state before are put aside (or forgotten, past
    // kKeptContexts), and the current state's are taken back or, for a
    // program that linked before, made again.
    void followContext();

    unsigned int m_uProgram;
    // The GL state (wkGLStateCacheGeneration) the program was made under.
    unsigned int m_uGeneration;
    unsigned int m_uVertShader;
    unsigned int m_uFragShader;
    int m_uUniforms[kWKUniform_MAX];
    std::unordered_map<int, std::vector<unsigned char>> m_uniformCache;
    bool m_bUsesTime;
    // What makes the program again in another context.
    std::string m_vertexSource;
    std::string m_fragmentSource;
    bool m_bHasVertexSource;
    bool m_bHasFragmentSource;
    std::vector<std::pair<std::string, unsigned int>> m_attributes;
    // Whether it linked and its uniforms were looked up: only such a
    // program is made again in another context.
    bool m_bReady;
    std::vector<Linked> m_kept;
};

}  // namespace wick
