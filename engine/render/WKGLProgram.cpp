/*
 * Builds GL shader programs from source strings or files, and keeps each one usable as GL contexts
 * change. A build goes through initialisation, attribute binding, link() and then
 * updateUniforms(), which marks the program ready. From then on use(), getProgram() and the cached
 * uniform setters first call followContext(), which finds or relinks the program for the current
 * GL state generation. Programs made from files are built in a separate object and swapped in on
 * success, so a failed reload leaves the old program drawing. Uniforms set by name are merged from
 * the program and the node being drawn, then sent through the same cache of last sent bytes.
 */
#include "engine/render/WKGLProgram.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/queues/HostLargeStack.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/render/WKUniformValues.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkShaders.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

// Each source may use these uniforms without declaring them; one that a program does not use gets
// location -1, and its value is never sent. Every newline here counts towards headerLines(), so
// added or removed lines keep reported line numbers right.
const char* const kUniformBlock =
    "uniform mat4 WK_PMatrix;\n"
    "uniform mat4 WK_MVMatrix;\n"
    "uniform mat4 WK_MVPMatrix;\n"
    "uniform vec4 WK_Time;\n"
    "uniform vec4 WK_SinTime;\n"
    "uniform vec4 WK_CosTime;\n"
    "uniform vec4 WK_Random01;\n";
// The trailing newlines matter: the file's first line then starts on a line of its own, and the
// newline count of the header is exactly the offset of the file's lines.
const char* const kHeaderEnd = "//WK INCLUDES END\n\n";

// What stands before a stage's own source. The built-in uniforms are
// declared high in both stages (where the fragment stage has high precision
// at all): a uniform the two stages declare with different precisions earns
// a linker warning each, which would stand before a link error of one's
// own. The fragment stage's floats are medium after it, as they always were.
// On a desktop GL context (where no GL ES context is offered) the same
// sources compile as GLSL 1.30, the first desktop version that takes the
// precision statements; the compatibility profile keeps attribute, varying,
// gl_FragColor and texture2D.
const std::string& stageHeader(unsigned int type, bool desktop) {
    // The header strings are static because a reference to them is returned, and compileShader()
    // hands their characters to GL as a bare pointer. They are put together once, at the first
    // call.
    static const std::string desktopVersion = "#version 130\n";
    static const std::string vertex = std::string("precision highp float;\n") + kUniformBlock + kHeaderEnd;
    static const std::string fragment = std::string(
                                            "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
                                            "precision highp float;\n"
                                            "#else\n"
                                            "precision mediump float;\n"
                                            "#endif\n") +
                                        kUniformBlock + "precision mediump float;\n" + kHeaderEnd;
    // The version line has to come before everything else in a GLSL source, so it is put in front
    // of the finished header. It adds one line, which headerLines() counts too.
    static const std::string desktopVertex = desktopVersion + vertex;
    static const std::string desktopFragment = desktopVersion + fragment;
    if (desktop) {
        return type == GL_VERTEX_SHADER ? desktopVertex : desktopFragment;
    }
    return type == GL_VERTEX_SHADER ? vertex : fragment;
}

// The order must follow the kWKUniform indices: updateUniforms() stores the location of name i at
// m_uUniforms[i], and the setters read it back by index.
const char* const kBuiltinUniformNames[kWKUniform_MAX] = {
    kWKUniformPMatrix_s, kWKUniformMVMatrix_s, kWKUniformMVPMatrix_s, kWKUniformTime_s,
    kWKUniformSinTime_s, kWKUniformCosTime_s,  kWKUniformRandom01_s,  kWKUniformSampler_s,
};

// The GL info log of a shader or program, or "" when it has none.
std::string infoLog(GLuint object, void (*getObjectiv)(GLuint, GLenum, GLint*),
                    void (*getInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    // The length starts at 0, so a query that writes nothing gives an empty log.
    GLint length = 0;
    getObjectiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The extra zeroed byte keeps the text terminated, as the string is built up to its first zero
    // byte.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    getInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

std::string shaderInfoLog(GLuint shader) {
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

// The same reading as for a shader, but with the program queries: shader and program logs have
// separate GL functions.
std::string programInfoLog(GLuint program) {
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

// The driver's compiler and linker recurse as deep as an expression is
// long (terms chained by "+" are a tree as deep as the chain), so a long
// source could overflow the thread's stack and end the program: they run on
// a stack of their own, deep enough for any source within
// WKGLProgram::kMostSourceBytes.
template <typename Call>
void onCompilerStack(const Call& call) {
    // A false result is taken to mean that the call has not run, so it is made on the present
    // stack instead. The callers' lambdas capture by reference and read the GL status straight
    // afterwards, so the call must have finished when this returns.
    if (!HostLargeStack::run(std::function<void()>(call))) {
        call();
    }
}

std::string sourceTooLong(size_t bytes) {
    return "the source is " + std::to_string(bytes) + " bytes; a shader source may be at most " +
           std::to_string(WKGLProgram::kMostSourceBytes);
}

// Lines the fixed header puts before a source: a driver's line number less
// these is the line of the file.
int headerLines(unsigned int type, bool desktop) {
    const std::string& header = stageHeader(type, desktop);
    return static_cast<int>(std::count(header.begin(), header.end(), '\n'));
}

// Whether a line of a compiler's or linker's log reports an error, not a
// warning or a note.
bool isErrorLine(const std::string& line) {
    // Only these two spellings are looked for, anywhere in the line, so a warning that mentions
    // the word "error" counts as an error as well.
    return line.find("ERROR") != std::string::npos || line.find("error") != std::string::npos;
}

// Lines of a log, errors first, the rest after, at most kLogLines of them
// joined by " | ", then how many were left out: a log of thousands of lines
// costs one pass and says its first errors. "" for an empty log.
const size_t kLogLines = 4;
// With one warning, two errors and three notes in the log, the two errors are shown first, then
// the warning and the first note, followed by " (and 2 more lines)".
std::string errorsFirst(const std::string& log) {
    std::vector<std::string> errors;
    std::vector<std::string> others;
    size_t total = 0;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) {
            end = log.size();
        }
        const size_t from = start;
        start = end + 1;
        // On a blank line the search stops at the newline, which is at end, or finds nothing and
        // gives npos, which is greater than any end. Both cases skip the line, and it is not
        // counted in the total.
        if (log.find_first_not_of(" \t\r", from) >= end) {
            continue;
        }
        ++total;
        // Only the first 200 characters are searched for the error word, which bounds the cost of
        // a very long line; the line itself is still kept whole.
        std::vector<std::string>& kind = isErrorLine(log.substr(from, std::min<size_t>(end - from, 200))) ? errors : others;
        // No more than kLogLines can be shown from either list, so further lines are only counted
        // in the total.
        if (kind.size() < kLogLines) {
            kind.push_back(log.substr(from, end - from));
        }
    }
    std::string out;
    size_t shown = 0;
    // The break below leaves only the inner loop. If the errors have filled the limit, the second
    // list stops at its first line.
    for (const std::vector<std::string>* kind : {&errors, &others}) {
        for (const std::string& line : *kind) {
            if (shown == kLogLines) {
                break;
            }
            out += (shown ? " | " : "") + line;
            ++shown;
        }
    }
    if (total > shown) {
        out += " (and " + std::to_string(total - shown) + " more lines)";
    }
    return out;
}

// A source given as the other stage says so: what a driver reports for it
// (an unknown gl_FragColor, a warning first) does not.
std::string stageMismatch(unsigned int type, const char* source) {
    // A hint is given only when the source names outputs of the other stage and none of its own;
    // with both or neither the result is empty. The search is plain text, so words in comments
    // count too.
    const bool fragmentWords = std::strstr(source, "gl_FragColor") || std::strstr(source, "gl_FragData");
    const bool vertexWords = std::strstr(source, "gl_Position") != nullptr;
    if (type == GL_VERTEX_SHADER && fragmentWords && !vertexWords) {
        return "a fragment shader given as the vertex shader (are the vertex and fragment files swapped?): ";
    }
    if (type == GL_FRAGMENT_SHADER && vertexWords && !fragmentWords) {
        return "a vertex shader given as the fragment shader (are the vertex and fragment files swapped?): ";
    }
    return std::string();
}

// The first error of a compiler's log as "name:line: message", the line
// taken from the driver's "string:line" (as "0:12(5): error: ..." or
// "ERROR: 0:12: ...") and moved back past the header; "name: log" when the
// log names no line.
std::string compileErrorLine(const std::string& name, const std::string& log, int header) {
    // Holds the first line of the log that is not blank, whatever it reports; it is the fallback
    // when no line carries a readable line number.
    std::string first;
    // An error's line first; a warning's line only where no error names one.
    for (const bool errorsOnly : {true, false}) {
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos) {
                end = log.size();
            }
            std::string line = log.substr(start, end - start);
            start = end + 1;
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            if (first.empty()) {
                first = line;
            }
            if (errorsOnly && !isErrorLine(line)) {
                continue;
            }
            const char* text = line.c_str();
            // Drops the prefix some drivers write, so that both forms of log line begin with the
            // source string's number.
            if (std::strncmp(text, "ERROR: ", 7) == 0) {
                text += 7;
            }
            char* after = nullptr;
            std::strtol(text, &after, 10);
            if (after == text || *after != ':') {
                continue;
            }
            const char* lineStart = after + 1;
            const long driverLine = std::strtol(lineStart, &after, 10);
            if (after == lineStart) {
                continue;
            }
            if (*after == '(') {
                while (*after && *after != ')') {
                    ++after;
                }
                if (*after) {
                    ++after;
                }
            }
            while (*after == ':' || *after == ' ') {
                ++after;
            }
            const long fileLine = driverLine - header > 0 ? driverLine - header : 1;
            return name + ":" + std::to_string(fileLine) + ": " + after;
        }
    }
    // Reached when neither pass found a line number. An empty log still gives a message, so the
    // caller has something to print.
    return name + ": " + (first.empty() ? std::string("does not compile") : first);
}

// A file's text, or false with the reason.
bool readSource(const std::string& fullPath, const std::string& name, std::string* text, std::string* reason) {
    // On success the text is ready to compile; on failure the reason is set without the file's
    // name, which buildFiles() puts in front.
    unsigned long size = 0;
    unsigned char* bytes = nullptr;
    {
        // The one line about it is the caller's.
        WKFileUtils::QuietNotices quiet;
        bytes = WKFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    }
    if (!bytes) {
        *reason = WKFileUtils::unreadReason(name.c_str(), WKFileUtils::sharedFileUtils()->pathToRead(fullPath.c_str()),
                                            "the file cannot be read");
        return false;
    }
    // The buffer belongs to this function from here on, so each way out has to delete it. The size
    // is tested before the copy, so an oversized file is not held twice.
    if (size > WKGLProgram::kMostSourceBytes) {
        delete[] bytes;
        *reason = sourceTooLong(size);
        return false;
    }
    text->assign(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    // The text goes on as a zero-terminated string, so a zero byte would silently cut the source
    // short there.
    if (text->find('\0') != std::string::npos) {
        *reason = "the file holds a zero byte, so it is no shader source";
        return false;
    }
    // "#version 100" must open a GL ES source, but the header comes first;
    // it is what the header's context takes anyway. Commented out in place,
    // so lines keep their numbers.
    const size_t first = text->find_first_not_of(" \t\r\n");
    // Two characters are replaced by two, so "#version 100" becomes "//ersion 100" and the file
    // keeps its length and line numbers. Only a directive that is the first thing in the file is
    // changed; one after a comment stays as it is.
    if (first != std::string::npos && text->compare(first, 8, "#version") == 0) {
        text->replace(first, 2, "//");
    }
    return true;
}

// Chooses by the first letter alone: "an int", "a vec2".
std::string withArticle(const std::string& noun) {
    return (std::string("aeiou").find(noun[0]) != std::string::npos ? "an " : "a ") + noun;
}

// These names are only for warnings; whether a value can be sent is decided by fits().
const char* glTypeName(unsigned int type) {
    switch (type) {
        case GL_FLOAT: return "float";
        case GL_FLOAT_VEC2: return "vec2";
        case GL_FLOAT_VEC3: return "vec3";
        case GL_FLOAT_VEC4: return "vec4";
        case GL_INT: return "int";
        case GL_BOOL: return "bool";
        case GL_FLOAT_MAT4: return "mat4";
        case GL_SAMPLER_2D: return "sampler2D";
        default: return "uniform of another type";
    }
}

// Whether a value of this kind and count can be sent to a uniform of this
// GL type, and the GLSL name of the value's type.
bool fits(const WKUniformValues::Value& value, unsigned int type, const char** valueType) {
    // Both tables are indexed by the number of floats, which must therefore be at most 4. Entry 0
    // matches none of the uniform types. A value of 3 floats fits a vec3 and nothing else: shorter
    // values are not padded and longer ones are not cut.
    static const unsigned int kFloatTypes[5] = {0, GL_FLOAT, GL_FLOAT_VEC2, GL_FLOAT_VEC3, GL_FLOAT_VEC4};
    static const char* const kFloatNames[5] = {"", "float", "vec2", "vec3", "vec4"};
    switch (value.kind) {
        case WKUniformValues::kFloats:
            *valueType = kFloatNames[value.count];
            return type == kFloatTypes[value.count];
        // GL sets bool and sampler uniforms through the integer calls too, so an int fits all
        // three types.
        case WKUniformValues::kInt:
            *valueType = "int";
            return type == GL_INT || type == GL_BOOL || type == GL_SAMPLER_2D;
        case WKUniformValues::kMatrix:
            *valueType = "mat4";
            return type == GL_FLOAT_MAT4;
        case WKUniformValues::kTexture:
            *valueType = "texture";
            return type == GL_SAMPLER_2D;
    }
    return false;
}

// A static inside a function exists from the first call on, whatever the order in which other
// statics are set up. The list does not own its programs: each is added by createWithFiles() and
// takes itself out in its destructor.
std::vector<WKGLProgram*>& fileProgramList() {
    static std::vector<WKGLProgram*> s_programs;
    return s_programs;
}

// rand() scaled into [0, 1). The largest rand() values round up to 2^31 as
// floats and would give exactly 1; they take the largest float below 1.
float random01() {
    const float value = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    return value < 1.0f ? value : 0x1.fffffep-1f;
}

}  // namespace

// Generation 0 belongs to no context, so an object that was never initialised deletes no GL
// objects in its destructor. The ready flag stays false until updateUniforms() has run on a linked
// program, and until then followContext() has nothing to relink.
WKGLProgram::WKGLProgram()
    : m_uProgram(0),
      m_uGeneration(0),
      m_uVertShader(0),
      m_uFragShader(0),
      m_uUniforms{},
      m_bUsesTime(false),
      m_bHasVertexSource(false),
      m_bHasFragmentSource(false),
      m_bReady(false),
      m_bDrawsInWorldSpace(false),
      m_bFromFiles(false),
      m_bLastBuildFailed(false) {}

WKGLProgram::~WKGLProgram() {
    // Programs built only as a step, such as the fresh and fallback objects below, never have this
    // flag and are never in the list.
    if (m_bFromFiles) {
        std::vector<WKGLProgram*>& programs = fileProgramList();
        programs.erase(std::remove(programs.begin(), programs.end(), this), programs.end());
    }
    // Only the current context's objects can be deleted; those of another
    // are forgotten with it.
    if (m_uGeneration == wkGLStateCacheGeneration()) {
        discardShaders();
        if (m_uProgram) {
            wkGLDeleteProgram(m_uProgram);
        }
        deleteStaleLinks();
    }
}

// Deletes replaced links that were made under m_uGeneration. GL deletes a name in whichever
// context is current, so m_uGeneration has to be the current generation when this is called: the
// destructor checks that first, and followContext() has just set it.
void WKGLProgram::deleteStaleLinks() {
    for (auto stale = m_stale.begin(); stale != m_stale.end();) {
        if (stale->first == m_uGeneration) {
            wkGLDeleteProgram(stale->second);
            stale = m_stale.erase(stale);
        } else {
            ++stale;
        }
    }
}

// Makes the members describe the program of the current context. The outgoing link is put away in
// m_kept, then a link kept for the new generation is taken back, or the program is built again
// from its stored sources. When the generation has not changed this costs one comparison, so the
// use and uniform calls can all go through it.
void WKGLProgram::followContext() {
    const unsigned int generation = wkGLStateCacheGeneration();
    if (generation == m_uGeneration) {
        return;
    }
    if (m_uProgram) {
        // When the list is full the entry stored first is dropped. Its GL name is forgotten, not
        // deleted, because its context is not the current one; coming back to that context means a
        // new link.
        if (m_kept.size() == kKeptContexts) {
            m_kept.erase(m_kept.begin());
        }
        Linked linked;
        linked.generation = m_uGeneration;
        linked.program = m_uProgram;
        std::copy(std::begin(m_uUniforms), std::end(m_uUniforms), linked.uniforms);
        // Uniform values live in the GL program object, so the record of what was sent has to
        // travel with that link. Used with another link, it would hold back values that program
        // never received.
        linked.uniformCache.swap(m_uniformCache);
        m_kept.push_back(std::move(linked));
    }
    // These names mean nothing in the new context and may even name other objects there, so they
    // are cleared without a GL call.
    m_uProgram = 0;
    m_uVertShader = 0;
    m_uFragShader = 0;
    m_uniformCache.clear();
    // GL gives -1 for a uniform that is not there, and updateUniformLocation() refuses it, so
    // nothing is sent if no program can be made below.
    std::fill(std::begin(m_uUniforms), std::end(m_uUniforms), -1);
    // Set before anything is built: updateUniforms() below calls use(), which comes back into this
    // method and must find the generation already up to date.
    m_uGeneration = generation;
    deleteStaleLinks();
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
        if (kept->generation == generation) {
            m_uProgram = kept->program;
            std::copy(std::begin(kept->uniforms), std::end(kept->uniforms), m_uUniforms);
            m_uniformCache.swap(kept->uniformCache);
            // Erasing invalidates the iterator, so the loop must not go on after this; the method
            // returns just below.
            m_kept.erase(kept);
            // The list of active uniforms is not stored with a kept link, so it is read again from
            // the program.
            readActiveUniforms();
            return;
        }
    }
    // Without a completed earlier build there is nothing to repeat; the object stays without a
    // program in this context.
    if (!m_bReady) {
        return;
    }
    // Linked as it was linked the first time; a failure leaves no program,
    // with the reason logged.
    m_bReady = false;
    // The ready flag is already false here, so after a failure the build is not tried again at
    // each call or in each later context. Only updateUniforms() on a linked program sets it again.
    if (!makeProgram()) {
        return;
    }
    // GL is called directly, because addAttribute() would append to m_attributes while this loop
    // walks it. The bindings must come before link(), as GL applies them only when linking.
    for (const auto& attribute : m_attributes) {
        glBindAttribLocation(m_uProgram, attribute.second, attribute.first.c_str());
    }
    if (link()) {
        updateUniforms();
    }
}

// Each name is zeroed after its deletion, so calling this twice does no harm. GL keeps a deleted
// shader that is still attached until its program lets go of it, so this may run while the program
// still exists.
void WKGLProgram::discardShaders() {
    if (m_uVertShader) {
        glDeleteShader(m_uVertShader);
        m_uVertShader = 0;
    }
    if (m_uFragShader) {
        glDeleteShader(m_uFragShader);
        m_uFragShader = 0;
    }
}

bool WKGLProgram::initWithVertexShaderByteArray(const char* vShaderByteArray, const char* fShaderByteArray) {
    // Initialised again: the earlier GL objects would otherwise be lost;
    // those of other contexts are forgotten.
    if (m_uGeneration == wkGLStateCacheGeneration()) {
        // Deleting is right only in the context that made the objects; a name from another context
        // could be some other object in this one.
        discardShaders();
        if (m_uProgram) {
            wkGLDeleteProgram(m_uProgram);
        }
    }
    m_uProgram = 0;
    m_uVertShader = 0;
    m_uFragShader = 0;
    // Links kept for other contexts were built from the old sources, so followContext() must not
    // find them again. The attributes go as well, so the caller has to add them again before
    // link().
    m_kept.clear();
    m_attributes.clear();
    m_bReady = false;
    // The flags tell a null source from an empty one: a null stage is left out of the program,
    // while an empty string is still compiled.
    m_bHasVertexSource = vShaderByteArray != nullptr;
    m_bHasFragmentSource = fShaderByteArray != nullptr;
    // The sources are copied because followContext() compiles them again later, when the caller's
    // strings may be gone.
    m_vertexSource = vShaderByteArray ? vShaderByteArray : "";
    m_fragmentSource = fShaderByteArray ? fShaderByteArray : "";
    m_uGeneration = wkGLStateCacheGeneration();
    return makeProgram();
}

// Creates the program, then compiles and attaches its stages, but does not link, so that
// attributes can be bound in between. When it returns false, m_uProgram is 0 and no shaders are
// left behind.
bool WKGLProgram::makeProgram() {
    m_uniformCache.clear();
    m_uProgram = glCreateProgram();
    if (!m_uProgram) {
        // A failure without any GL context gets its own message; asking GL for an error code makes
        // sense only when there is one.
        if (WKLaunchCheck::hasGLContext()) {
            WKLog("ERROR: glCreateProgram failed (GL error 0x%x)", glGetError());
        } else {
            WKLaunchCheck::logBeforeLauncher("a shader program is made");
        }
        return false;
    }
    // When there are file names, compileShader() has already logged a line naming the file, so the
    // general line is left out.
    const bool named = !m_vertexFile.empty() || !m_fragmentFile.empty();
    // Empty for a stage that uses built-in source, which makes compileShader() report by stage
    // instead of by file.
    m_compilingName = m_vertexFile;
    if (m_bHasVertexSource && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, m_vertexSource.c_str())) {
        if (!named) {
            WKLog("ERROR: Failed to compile vertex shader");
        }
        discardShaders();
        wkGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    m_compilingName = m_fragmentFile;
    if (m_bHasFragmentSource && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, m_fragmentSource.c_str())) {
        if (!named) {
            WKLog("ERROR: Failed to compile fragment shader");
        }
        // Deletes the vertex shader that did compile along with the failed one.
        discardShaders();
        wkGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    if (m_uVertShader) {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader) {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    return true;
}

// Compiles the source behind the fixed header and logs its own compile errors. On failure a
// created shader's name stays in *shader, so the caller must call discardShaders(), as
// makeProgram() does.
bool WKGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source) {
    if (!source) {
        return false;
    }
    // Tested before any GL object is made: the compiler's stack is only deep enough for sources up
    // to this size.
    const size_t bytes = std::strlen(source);
    if (bytes > kMostSourceBytes) {
        const std::string name = m_compilingName.empty() ? std::string("a shader") : m_compilingName;
        WKLog("ERROR: %s", HostQuote::line(name + ": " + sourceTooLong(bytes), 400).c_str());
        return false;
    }
    const bool desktop = wkglDesktopContext();
    const GLchar* sources[] = {
        stageHeader(type, desktop).c_str(),
        source,
    };
    *shader = glCreateShader(type);
    if (!*shader) {
        return false;
    }
    // GL joins the two strings in order; the null length array means that each ends at its zero
    // byte.
    glShaderSource(*shader, 2, sources, nullptr);
    {
        const WKFrameStats::WorkScope traced("shader compile", "shader", 0);
        onCompilerStack([&] { glCompileShader(*shader); });
    }
    // Starts as false, so a status query that writes nothing counts as a failed compile.
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = shaderInfoLog(*shader);
        if (!m_compilingName.empty()) {
            // One line, naming the file and its line.
            const std::string line = compileErrorLine(m_compilingName, log, headerLines(type, desktop));
            const std::string swapped = stageMismatch(type, source);
            WKLog("ERROR: %s",
                  HostQuote::line(swapped.empty() ? line : m_compilingName + ": " + swapped + line, 400).c_str());
            return false;
        }
        WKLog("ERROR: %s shader does not compile: %s%s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
              stageMismatch(type, source).c_str(), errorsFirst(log).c_str());
        return false;
    }
    return true;
}

// Must be called between initialisation and link(), since a binding has no effect on a program
// that is already linked. The pair is also recorded, so that followContext() can bind it again
// before a relink. Without a program the call does nothing.
void WKGLProgram::addAttribute(const char* attributeName, unsigned int index) {
    if (m_uProgram && attributeName) {
        m_attributes.emplace_back(attributeName, index);
        glBindAttribLocation(m_uProgram, index, attributeName);
    }
}

bool WKGLProgram::link() {
    if (!m_uProgram) {
        return false;
    }
    {
        const WKFrameStats::WorkScope traced("shader link", "shader", 0);
        onCompilerStack([&] { glLinkProgram(m_uProgram); });
    }
    // The shaders are not needed after linking, whether it worked or not: a relink in another
    // context compiles from the stored sources.
    discardShaders();
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = programInfoLog(m_uProgram);
        // Trims the end of the log; errorsFirst() below then picks its lines.
        while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) {
            log.pop_back();
        }
        if (!m_vertexFile.empty() || !m_fragmentFile.empty()) {
            const std::string files = m_vertexFile.empty() ? m_fragmentFile
                                      : m_fragmentFile.empty() ? m_vertexFile
                                                               : m_vertexFile + " and " + m_fragmentFile;
            WKLog("ERROR: %s",
                  HostQuote::line(files + ": the program does not link: " + errorsFirst(log), 400).c_str());
        } else {
            WKLog("ERROR: Failed to link program %u: %s", m_uProgram, errorsFirst(log).c_str());
        }
        // A program that did not link must never be made current: drawing
        // with it is a GL error on every call.
        wkGLDeleteProgram(m_uProgram);
        // With 0 here use() makes nothing current, and a following updateUniforms() sets each
        // location to -1.
        m_uProgram = 0;
        return false;
    }
    // The location is -1 when the linked program does not read the colour attribute. It is asked
    // after every link, so the flag fits the program now in place.
    m_bReadsVertexColour = glGetAttribLocation(m_uProgram, kWKAttributeNameColor) >= 0;
    return true;
}

// Has to follow each link(), because locations are fixed only by linking. This is the step that
// completes a build and lets followContext() repeat it in another context.
void WKGLProgram::updateUniforms() {
    if (!m_uProgram) {
        for (int& location : m_uUniforms) {
            location = -1;
        }
        m_bUsesTime = false;
        return;
    }
    for (int i = 0; i < kWKUniform_MAX; ++i) {
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    }
    // Any one of the three time uniforms is enough; without them setUniformsForBuiltins() skips
    // the time calculation.
    m_bUsesTime = m_uUniforms[kWKUniformTime] != -1 || m_uUniforms[kWKUniformSinTime] != -1 ||
                  m_uUniforms[kWKUniformCosTime] != -1;
    m_bReady = true;
    readActiveUniforms();
    // glUniform calls act on the program in use, so it has to be current before the sampler is
    // set. This leaves the program current for the caller too.
    use();
    // Unit 0 is where the sprite's own texture is read; textures set by name take units from 1 up.
    setUniformLocationWith1i(m_uUniforms[kWKUniformSampler], 0);
}

// The name is valid only in the context current now. It can differ after a context switch, so it
// should be asked for again rather than stored, and it is 0 when no program could be made.
unsigned int WKGLProgram::getProgram() {
    followContext();
    return m_uProgram;
}

// Without a program nothing changes, and whatever program was in use before stays in use.
void WKGLProgram::use() {
    followContext();
    if (m_uProgram) {
        wkGLUseProgram(m_uProgram);
    }
}

// Tells whether the value differs from the last one sent to this location, and records it at once.
// A caller that gets true must therefore send the value, or the record would hold back the next
// equal one. Sending 1.0, 1.0 and 2.0 gives true, false, true.
bool WKGLProgram::updateUniformLocation(int location, const void* data, unsigned int bytes) {
    if (location < 0 || !data) {
        return false;
    }
    // The values sent belong to the program of the current context.
    followContext();
    const unsigned char* newBytes = static_cast<const unsigned char*>(data);
    auto found = m_uniformCache.find(location);
    if (found == m_uniformCache.end()) {
        m_uniformCache.emplace(location, std::vector<unsigned char>(newBytes, newBytes + bytes));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    // The comparison is by bytes, not by number: 0.0 and -0.0 count as different and are sent, and
    // a NaN with the same bits counts as unchanged. A different length also counts as a change.
    if (stored.size() == bytes && std::memcmp(stored.data(), newBytes, bytes) == 0) {
        return false;
    }
    stored.assign(newBytes, newBytes + bytes);
    return true;
}

// As with the setters below, this program must be in use: the cache is this object's, but
// glUniform writes to whichever program is current.
void WKGLProgram::setUniformLocationWith1i(int location, int i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void WKGLProgram::setUniformLocationWith1f(int location, float f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void WKGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    const float floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void WKGLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int numberOfArrays) {
    // The whole array is one cache entry under its first location: two vec4 values are compared as
    // 32 bytes, and a change in one float sends both again.
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void WKGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray,
                                                  unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        // GL_FALSE means the matrices are already in GL's column order; GL ES 2 accepts no other
        // value here.
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

// Sends the built-in uniforms and then the values set by name. Call it with the program in use and
// both matrix stacks set for the node being drawn. Values that have not changed since the last
// draw cost only a comparison.
void WKGLProgram::setUniformsForBuiltins() {
    wmMat4 projection;
    wmMat4 modelView;
    wmMat4 mvp;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelView);
    // The projection is on the left, so a vertex goes through the model-view matrix first.
    wmMat4Multiply(&mvp, &projection, &modelView);

    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVPMatrix], mvp.mat, 1);

    if (m_bUsesTime) {
        WKDirector* director = WKDirector::sharedDirector();
        // Time is the frame count times the frame interval, not a clock reading. At 600 frames of
        // 1/60 second it is 10, and WK_Time becomes (1, 10, 20, 40). The product is formed in
        // double, so precision is lost only in the last conversion.
        float time = static_cast<float>(static_cast<double>(director->getTotalFrames()) *
                                        director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kWKUniformTime], time / 10.0f, time, time * 2, time * 4);
        // At time 10 this sends (1.25, 2.5, 5, sin 10): three scaled times, then the sine. The
        // next call has the same layout with the cosine last.
        setUniformLocationWith4f(m_uUniforms[kWKUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kWKUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    // The check spares four rand() calls, which would also move the shared random sequence on for
    // a program that does not use them.
    if (m_uUniforms[kWKUniformRandom01] != -1) {
        setUniformLocationWith4f(m_uUniforms[kWKUniformRandom01], random01(), random01(), random01(), random01());
    }
    // Comes after the built-ins, so a value set by name that uses a built-in's name wins for this
    // draw.
    applyUniformValues(WKUniformValues::drawing());
}

// For vertices that are already transformed: with an identity model-view matrix the projection
// alone is also the combined matrix. Time, random and named uniforms are not touched here. The
// pointer must lead to 16 floats.
void WKGLProgram::setUniformsForWorldSpace(const float* projection) {
    wmMat4 identity;
    wmMat4Identity(&identity);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformPMatrix], projection, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVMatrix], identity.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVPMatrix], projection, 1);
}

// ---- programs from files ------------------------------------------------

WKGLProgram* WKGLProgram::createWithFiles(const char* vertexFile, const char* fragmentFile) {
    // Never returns null because of a bad file: the object then draws with the built-in sprite
    // program. It is autoreleased, so a caller that keeps it has to retain it.
    WKGLProgram* program = new WKGLProgram();
    program->autorelease();
    program->m_bFromFiles = true;
    program->m_bDrawsInWorldSpace = true;
    program->m_vertexFile = vertexFile ? vertexFile : "";
    program->m_fragmentFile = fragmentFile ? fragmentFile : "";
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    // A file not found is named once, by the build below.
    WKFileUtils::QuietNotices quiet;
    // A null file leaves both name and path empty, and buildFiles() then takes the built-in source
    // for that stage.
    if (vertexFile) {
        program->m_vertexPath = files->fullPathForFilename(vertexFile);
    }
    if (fragmentFile) {
        program->m_fragmentPath = files->fullPathForFilename(fragmentFile);
    }
    // Listed, and its files noted, before the build, so that a program whose files fail at first
    // can still be found and reloaded.
    fileProgramList().push_back(program);
    for (const std::string& path : program->filePaths()) {
        WKResourceWatcher::noteFile(path);
    }
    // Built in a separate object, so a failed build leaves nothing half made in the one returned.
    // Whatever is left in fresh is cleaned up by its destructor.
    WKGLProgram fresh;
    if (program->buildFiles(fresh)) {
        program->takeLinkedFrom(fresh);
        return program;
    }
    // The engine's own sprite program, made for this object, so that the
    // files, once mended, replace it in place.
    program->m_bLastBuildFailed = true;
    // If this build fails too, the object is still returned, with no GL program, and use() does
    // nothing. On success the built-in sources are swapped in as well, so relinking in another
    // context repeats this fallback.
    WKGLProgram fallback;
    if (fallback.initWithVertexShaderByteArray(wkPositionTextureColor_vert, wkPositionTextureColor_frag)) {
        fallback.addAttribute(kWKAttributeNamePosition, kWKVertexAttrib_Position);
        fallback.addAttribute(kWKAttributeNameColor, kWKVertexAttrib_Color);
        fallback.addAttribute(kWKAttributeNameTexCoord, kWKVertexAttrib_TexCoords);
        if (fallback.link()) {
            fallback.updateUniforms();
            program->takeLinkedFrom(fallback);
        }
    }
    return program;
}

WKGLProgram* WKGLProgram::createWithFragmentFile(const char* fragmentFile) {
    return createWithFiles(nullptr, fragmentFile);
}

// This is the live list, not a copy: making or destroying a program from files changes it, so it
// must not be walked while that can happen.
const std::vector<WKGLProgram*>& WKGLProgram::programsFromFiles() {
    return fileProgramList();
}

// Compares whole paths as they were resolved at creation, so a bare file name matches only if it
// resolved to exactly that.
bool WKGLProgram::usesFile(const std::string& path) const {
    return m_bFromFiles && !path.empty() && (path == m_vertexPath || path == m_fragmentPath);
}

// Gives only the stages that come from files, so a program made from a fragment file alone gives
// one path if it was resolved. The same file given for both stages appears twice.
std::vector<std::string> WKGLProgram::filePaths() const {
    std::vector<std::string> paths;
    for (const std::string* path : {&m_vertexPath, &m_fragmentPath}) {
        if (!path->empty()) {
            paths.push_back(*path);
        }
    }
    return paths;
}

// Reads and builds both stages into another object and leaves this one unchanged. On failure the
// reason is already logged, and the caller only has to drop the object.
bool WKGLProgram::buildFiles(WKGLProgram& into) {
    std::string sources[2];
    const std::string* paths[2] = {&m_vertexPath, &m_fragmentPath};
    const std::string* names[2] = {&m_vertexFile, &m_fragmentFile};
    const char* const builtins[2] = {wkPositionTextureColor_vert, wkPositionTextureColor_frag};
    for (int stage = 0; stage < 2; ++stage) {
        if (names[stage]->empty()) {
            sources[stage] = builtins[stage];
            continue;
        }
        std::string reason;
        // Both sources are read before any GL object is made, and the first unreadable file ends
        // the build, so one failure logs one line.
        if (!readSource(*paths[stage], *names[stage], &sources[stage], &reason)) {
            WKLog("ERROR: %s", HostQuote::line(*names[stage] + ": " + reason, 400).c_str());
            return false;
        }
    }
    // The names have to be set before the build, because makeProgram() and link() use them to name
    // the files in their messages.
    into.m_vertexFile = m_vertexFile;
    into.m_fragmentFile = m_fragmentFile;
    if (!into.initWithVertexShaderByteArray(sources[0].c_str(), sources[1].c_str())) {
        return false;
    }
    // The locations must be the ones the engine's vertex data uses, and they are bound here
    // because they have no effect after link().
    into.addAttribute(kWKAttributeNamePosition, kWKVertexAttrib_Position);
    into.addAttribute(kWKAttributeNameColor, kWKVertexAttrib_Color);
    into.addAttribute(kWKAttributeNameTexCoord, kWKVertexAttrib_TexCoords);
    if (!into.link()) {
        return false;
    }
    into.updateUniforms();
    return true;
}

bool WKGLProgram::reloadFiles() {
    if (!m_bFromFiles) {
        return false;
    }
    WKGLProgram fresh;
    // On failure the program in place, be it an earlier version or the fallback, goes on drawing.
    if (!buildFiles(fresh)) {
        m_bLastBuildFailed = true;
        WKResourceWatcher::noteUnreadable();
        return false;
    }
    // A run queued under the old program is drawn by it.
    WKSpriteRun::flush();
    // A swap, so from here on fresh holds the old links. If its current link is of the present
    // generation, its destructor deletes it.
    takeLinkedFrom(fresh);
    // The old links in the other contexts: each is relinked from the new
    // sources when its context is next followed, the old one deleted there.
    // (The program taken last may have been followed into another context:
    // then its link there is one of these, and the current context's is kept.)
    std::vector<std::pair<unsigned int, unsigned int>> old;
    // Take an old program linked under generation 3 with a kept link for 2, reloaded while 2 is
    // current. Both old links are gathered here; the one of 2 is deleted below at once, and the
    // one of 3 waits in m_stale until followContext() reaches that generation.
    for (const Linked& linked : fresh.m_kept) {
        old.emplace_back(linked.generation, linked.program);
    }
    fresh.m_kept.clear();
    if (fresh.m_uProgram && fresh.m_uGeneration != m_uGeneration) {
        old.emplace_back(fresh.m_uGeneration, fresh.m_uProgram);
        // The link has passed to the list above, so fresh must no longer hold it.
        fresh.m_uProgram = 0;
    }
    for (const auto& link : old) {
        if (link.first == m_uGeneration) {
            wkGLDeleteProgram(link.second);
            continue;
        }
        // When the list is full the link added first is forgotten without being deleted, as its
        // context is not current.
        if (m_stale.size() == kStaleLinks) {
            m_stale.erase(m_stale.begin());
        }
        m_stale.push_back(link);
    }
    m_bLastBuildFailed = false;
    return true;
}

// Swaps everything that belongs to the link: GL names, locations, sent values, sources and
// attributes. These must move together, since locations and sent values hold only for their own
// program. File names and paths, values set by name and the stale links stay with each object, so
// a reloaded program keeps the values it was given.
void WKGLProgram::takeLinkedFrom(WKGLProgram& other) {
    std::swap(m_uProgram, other.m_uProgram);
    std::swap(m_uGeneration, other.m_uGeneration);
    std::swap(m_uVertShader, other.m_uVertShader);
    std::swap(m_uFragShader, other.m_uFragShader);
    std::swap(m_uUniforms, other.m_uUniforms);
    m_uniformCache.swap(other.m_uniformCache);
    std::swap(m_bUsesTime, other.m_bUsesTime);
    m_vertexSource.swap(other.m_vertexSource);
    m_fragmentSource.swap(other.m_fragmentSource);
    std::swap(m_bHasVertexSource, other.m_bHasVertexSource);
    std::swap(m_bHasFragmentSource, other.m_bHasFragmentSource);
    m_attributes.swap(other.m_attributes);
    std::swap(m_bReady, other.m_bReady);
    std::swap(m_bReadsVertexColour, other.m_bReadsVertexColour);
    m_kept.swap(other.m_kept);
    m_active.swap(other.m_active);
    // The new program gives out texture units afresh, and its warnings may be logged again, as the
    // mended source may have different uniforms.
    m_textureUnits.clear();
    m_logged.clear();
}

// ---- uniforms by name ---------------------------------------------------

void WKGLProgram::readActiveUniforms() {
    m_active.clear();
    if (!m_uProgram) {
        return;
    }
    GLint count = 0;
    glGetProgramiv(m_uProgram, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(m_uProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The longest length that GL reports includes the terminating zero; with no uniforms it may be
    // 0, and the buffer still has room for two characters.
    std::vector<char> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(m_uProgram, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size,
                           &type, name.data());
        std::string uniform(name.data(), static_cast<size_t>(length));
        // An array is listed as "name[0]"; it is set by its bare name.
        const size_t bracket = uniform.find('[');
        // "lights[0]" is stored as "lights", which is the name uploadValue() looks up.
        if (bracket != std::string::npos) {
            uniform.erase(bracket);
        }
        Active active;
        // The index i is only a place in GL's list of active uniforms, not a location, so the
        // location is asked for by name.
        active.location = glGetUniformLocation(m_uProgram, uniform.c_str());
        active.type = type;
        active.size = size;
        m_active[uniform] = active;
    }
}

// Takes 1 to 4 floats; the default branch reads four, so a count above that would be recorded
// longer than what is sent.
void WKGLProgram::uploadFloats(int location, const float* floats, unsigned int count) {
    if (!updateUniformLocation(location, floats, sizeof(float) * count)) {
        return;
    }
    switch (count) {
        case 1: glUniform1f(location, floats[0]); break;
        case 2: glUniform2fv(location, 1, floats); break;
        case 3: glUniform3fv(location, 1, floats); break;
        default: glUniform4fv(location, 1, floats); break;
    }
}

void WKGLProgram::keep(bool changed) {
    // A value set again without change does not flush, so it does not break up the run of sprites.
    if (changed) {
        // The run queued so far was meant to draw with the values before.
        WKSpriteRun::flush();
    }
}

// The key is kept apart from the text. uploadValue() puts a different sign before the uniform's
// name for each kind of warning, so one name can get each warning once. Swapping in a new program
// clears the keys.
void WKGLProgram::logOnce(const std::string& key, const std::string& line) {
    if (std::find(m_logged.begin(), m_logged.end(), key) != m_logged.end()) {
        return;
    }
    m_logged.push_back(key);
    WKLog("%s", HostQuote::line(line, 400).c_str());
}

void WKGLProgram::uploadValue(const WKUniformValues::Value& value) {
    auto found = m_active.find(value.name);
    if (found == m_active.end()) {
        // Without a program there are no active uniforms, and each value would seem to be missing,
        // so nothing is logged.
        if (m_uProgram) {
            const std::string files = m_fragmentFile.empty() ? std::string("the program") : m_fragmentFile;
            logOnce("?" + value.name, "WARNING: " + files + " has no uniform " + HostQuote::quoted(value.name) +
                                          " (or does not use it); the value is not sent");
        }
        return;
    }
    const Active& active = found->second;
    const char* valueType = "";
    // A value of the wrong type is left out, because GL would answer it with an error and leave
    // the uniform as it was.
    if (!fits(value, active.type, &valueType)) {
        const std::string files = m_fragmentFile.empty() ? std::string("the program") : m_fragmentFile;
        const std::string declared = glTypeName(active.type);
        const std::string given = valueType;
        logOnce("!" + value.name, "WARNING: " + files + ": uniform " + HostQuote::quoted(value.name) + " is " +
                                      withArticle(declared) + ", not " + withArticle(given) +
                                      "; the value is not sent");
        return;
    }
    switch (value.kind) {
        case WKUniformValues::kFloats:
            uploadFloats(active.location, value.floats, value.count);
            break;
        case WKUniformValues::kInt:
            setUniformLocationWith1i(active.location, value.integer);
            break;
        case WKUniformValues::kMatrix:
            setUniformLocationWithMatrix4fv(active.location, value.floats, 1);
            break;
        case WKUniformValues::kTexture: {
            // Unit 0 is the sprite's own texture.
            auto unit = std::find(m_textureUnits.begin(), m_textureUnits.end(), value.name);
            if (unit == m_textureUnits.end()) {
                // Together with unit 0 this makes eight units, the number GL ES 2 guarantees to a
                // fragment shader. A name keeps its unit until another program is swapped in.
                if (m_textureUnits.size() >= 7) {
                    logOnce("#" + value.name, "WARNING: no texture unit is left for uniform " +
                                                  HostQuote::quoted(value.name) + " (units 1 to 7 are taken)");
                    return;
                }
                m_textureUnits.push_back(value.name);
                // Adding to the vector may move its storage, so the iterator is taken again from
                // the end.
                unit = m_textureUnits.end() - 1;
            }
            // The place in the list plus one: the second texture name gets unit 2.
            const unsigned int index = static_cast<unsigned int>(unit - m_textureUnits.begin()) + 1;
            setUniformLocationWith1i(active.location, static_cast<int>(index));
            // The cache above covers only the unit's number. The texture is bound at each draw,
            // because another program or node may have put a different one on this unit. The
            // value's texture must not be null.
            wkGLBindTexture2DN(index, value.texture->getName());
            break;
        }
    }
}

// Sends the program's values and the node's for one draw, with the node's winning. As uniforms
// stay in the GL program between draws, it also has to undo what an earlier node left there. It
// expects the program to be in use.
void WKGLProgram::applyUniformValues(const WKUniformValues* node) {
    const bool nodeHasValues = node && !node->empty();
    // The quick way out for programs without named values. It also requires that no node has ever
    // set one, since a leftover value would still need resetting.
    if (m_values.empty() && m_nodeNames.empty() && !nodeHasValues) {
        return;
    }
    if (nodeHasValues) {
        // Names are added here and not removed, so that later draws know which uniforms a node may
        // have changed.
        for (const WKUniformValues::Value& value : node->values()) {
            if (std::find(m_nodeNames.begin(), m_nodeNames.end(), value.name) == m_nodeNames.end()) {
                m_nodeNames.push_back(value.name);
            }
        }
    }
    for (const WKUniformValues::Value& value : m_values.values()) {
        // A value the node overrides is not sent first: sending both would change the uniform
        // twice per draw and defeat the cache.
        if (!nodeHasValues || !node->find(value.name)) {
            uploadValue(value);
        }
    }
    // A name a node set once, that neither this node nor the program sets,
    // goes back to zero, the value it had before any node drew.
    for (const std::string& name : m_nodeNames) {
        // If one node set "glow" to 0.5 and the next sets nothing, "glow" is in the list but in
        // neither set, so it is sent as 0 for the second node. If the program has its own value
        // for it, the loop above has already sent that instead.
        if ((nodeHasValues && node->find(name)) || m_values.find(name)) {
            continue;
        }
        auto found = m_active.find(name);
        // The program does not use this uniform, so there is nothing to reset, and no warning is
        // due either.
        if (found == m_active.end()) {
            continue;
        }
        // Sixteen zeros are enough for the largest type handled below, a mat4.
        static const float kZeros[16] = {};
        const unsigned int type = found->second.type;
        const int location = found->second.location;
        if (type == GL_FLOAT_MAT4) {
            setUniformLocationWithMatrix4fv(location, kZeros, 1);
        } else if (type == GL_INT || type == GL_BOOL || type == GL_SAMPLER_2D) {
            // A sampler goes back to unit 0, the node's own texture: the
            // unit a node before pointed it at still holds that node's.
            setUniformLocationWith1i(location, 0);
        } else if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4) {
            // The count has to match the declared type, as GL refuses a vec3 uniform set through
            // the call for a vec4. Types not listed here are never sent by uploadValue(), so they
            // need no reset.
            const unsigned int count = type == GL_FLOAT ? 1 : type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
            uploadFloats(location, kZeros, count);
        }
    }
    if (nodeHasValues) {
        for (const WKUniformValues::Value& value : node->values()) {
            uploadValue(value);
        }
    }
}

}  // namespace wick
