#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/WKObject.h"
#include "engine/render/WKUniformValues.h"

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
//
// A program of one's own comes from files (createWithFiles,
// createWithFragmentFile): the engine's attributes are bound and its
// built-in uniforms set as for its own programs, and sprites drawing with it
// join runs as sprites on the built-in programs do (their vertices then
// reach it in world space, under an identity "WK_MVMatrix"). A file that
// does not compile or link is named with its line in one log line, and the
// program draws as the engine's default sprite program until the files
// build (see reloadFiles).
//
// Uniforms of one's own are set by name (setUniform): the value is kept and
// uploaded when something draws with the program, under the values of the
// node that draws (WKNode::setUniform), which take precedence.
class WKGLProgram : public WKObject {
public:
    // The longest source a stage takes, in bytes; a longer one is refused
    // with one line before the driver sees it. The driver's compiler
    // recurses as deep as an expression is long, and runs on a stack deep
    // enough for any source this long.
    static const size_t kMostSourceBytes = 32u * 1024u;

    WKGLProgram();
    virtual ~WKGLProgram();

    // A program from a vertex and a fragment file (either NULL for the
    // engine's sprite stage of that kind), found through the resource
    // search paths; autoreleased. Never null: when a file cannot be read,
    // compiled or linked, one line names the file (and line) and the
    // program draws as the engine's default sprite program.
    static WKGLProgram* createWithFiles(const char* vertexFile, const char* fragmentFile);
    // The engine's sprite vertex stage with a fragment file of one's own.
    static WKGLProgram* createWithFragmentFile(const char* fragmentFile);

    // Reads, compiles and links the files again; when they build, the new
    // GL program replaces the old one in place (holders keep this object,
    // the values set by name are sent again). When they do not, the last
    // good program stays, with one line naming the file and line. False
    // then, and for a program not made from files.
    bool reloadFiles();
    // Whether the program was made from files and `path` (a full path) is
    // one of them.
    bool usesFile(const std::string& path) const;
    // The full paths of the files the program is made from.
    std::vector<std::string> filePaths() const;
    // Whether the files did not build the last time they were read, so the
    // program draws as the default one (for a first build) or as its last
    // good build.
    bool lastBuildFailed() const { return m_bLastBuildFailed; }
    // The programs made from files that are alive, for reloading.
    static const std::vector<WKGLProgram*>& programsFromFiles();

    // Uniforms of one's own by name: kept, and sent when something draws
    // with the program. An unknown name, or a value of the wrong type for
    // the uniform, is named once in the log. A texture goes to a texture
    // unit of its own, 1 to 7, one per sampler the program sets by name.
    void setUniform(const char* name, float x) { keep(m_values.set(name, x)); }
    void setUniform(const char* name, float x, float y) { keep(m_values.set(name, x, y)); }
    void setUniform(const char* name, float x, float y, float z) { keep(m_values.set(name, x, y, z)); }
    void setUniform(const char* name, float x, float y, float z, float w) { keep(m_values.set(name, x, y, z, w)); }
    void setUniform(const char* name, int value) { keep(m_values.set(name, value)); }
    void setUniform(const char* name, const wmMat4& matrix) { keep(m_values.set(name, matrix)); }
    void setUniform(const char* name, WKTexture2D* texture) { keep(m_values.set(name, texture)); }
    const WKUniformValues& uniformValues() const { return m_values; }
    // Sends the values set by name, those of `node` over the program's own
    // (a name either set, neither now but once by a node: zero). The
    // program must be current. Values that did not change cost no GL call.
    void applyUniformValues(const WKUniformValues* node);

    // Whether the program may draw sprites whose vertices were moved to
    // world space (so they join runs): true for programs from files.
    bool drawsInWorldSpace() const { return m_bDrawsInWorldSpace; }
    void setDrawsInWorldSpace(bool drawsInWorldSpace) { m_bDrawsInWorldSpace = drawsInWorldSpace; }
    // Whether the linked program reads the vertex colour ("a_color" is an
    // active attribute): one that does not (a fragment file that never
    // reads v_fragmentColor, whose vertex stage then drops it) draws runs
    // from corners without a colour, as the engine's texture-alone program
    // does. True before a link.
    bool readsVertexColour() const { return m_bReadsVertexColour; }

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
    // A uniform the linked program declares: its location, GL type and
    // array size.
    struct Active {
        int location = -1;
        unsigned int type = 0;
        int size = 0;
    };

    // A value set by name changed: a run drawing with this program is drawn
    // first, with the values it was queued under.
    void keep(bool changed);
    void uploadValue(const WKUniformValues::Value& value);
    // 1 to 4 floats to a float or vector uniform, through the cache.
    void uploadFloats(int location, const float* floats, unsigned int count);
    // Names uniforms the linked program declares (after updateUniforms).
    void readActiveUniforms();
    // Builds the files into `into` (a fresh program); false with one line.
    bool buildFiles(WKGLProgram& into);
    // Takes over the linked GL program and everything that describes it.
    void takeLinkedFrom(WKGLProgram& other);
    // Logs a line once per program and key.
    void logOnce(const std::string& key, const std::string& line);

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
    // Links of an earlier build (before a reload) in other contexts, as
    // (generation, program): each is deleted when its context is next
    // followed, since only there can it be. At most kStaleLinks are kept;
    // older ones belong to contexts long gone, forgotten with them.
    std::vector<std::pair<unsigned int, unsigned int>> m_stale;
    static const unsigned int kStaleLinks = 2 * kKeptContexts;
    void deleteStaleLinks();

    // The uniforms of one's own the linked program declares, by name, and
    // the texture units its samplers set by name were given.
    std::unordered_map<std::string, Active> m_active;
    std::vector<std::string> m_textureUnits;
    // Values set by name on the program; names nodes have set on it.
    WKUniformValues m_values;
    std::vector<std::string> m_nodeNames;
    std::vector<std::string> m_logged;
    bool m_bDrawsInWorldSpace;
    // The files, as named and as found; where a compile error is reported
    // (the name of the stage's file, empty for a built-in stage).
    std::string m_vertexFile;
    std::string m_fragmentFile;
    std::string m_vertexPath;
    std::string m_fragmentPath;
    std::string m_compilingName;
    bool m_bFromFiles;
    bool m_bReadsVertexColour = true;
    bool m_bLastBuildFailed;
};

}  // namespace wick
