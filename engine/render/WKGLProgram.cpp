#include "engine/render/WKGLProgram.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

const char* const kVertexPrecision = "precision highp float;\n";
const char* const kFragmentPrecision = "precision mediump float;\n";
const char* const kUniformBlock =
    "uniform mat4 WK_PMatrix;\n"
    "uniform mat4 WK_MVMatrix;\n"
    "uniform mat4 WK_MVPMatrix;\n"
    "uniform vec4 WK_Time;\n"
    "uniform vec4 WK_SinTime;\n"
    "uniform vec4 WK_CosTime;\n"
    "uniform vec4 WK_Random01;\n"
    "//WK INCLUDES END\n\n";

const char* const kBuiltinUniformNames[kWKUniform_MAX] = {
    kWKUniformPMatrix_s, kWKUniformMVMatrix_s, kWKUniformMVPMatrix_s, kWKUniformTime_s,
    kWKUniformSinTime_s, kWKUniformCosTime_s,  kWKUniformRandom01_s,  kWKUniformSampler_s,
};

// The GL info log of a shader or program, or "" when it has none.
std::string infoLog(GLuint object, void (*getObjectiv)(GLuint, GLenum, GLint*),
                    void (*getInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getObjectiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    getInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

std::string shaderInfoLog(GLuint shader) {
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string programInfoLog(GLuint program) {
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

// rand() scaled into [0, 1). The largest rand() values round up to 2^31 as
// floats and would give exactly 1; they take the largest float below 1.
float random01() {
    const float value = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    return value < 1.0f ? value : 0x1.fffffep-1f;
}

}  // namespace

WKGLProgram::WKGLProgram()
    : m_uProgram(0),
      m_uGeneration(0),
      m_uVertShader(0),
      m_uFragShader(0),
      m_uUniforms{},
      m_bUsesTime(false),
      m_bHasVertexSource(false),
      m_bHasFragmentSource(false),
      m_bReady(false) {}

WKGLProgram::~WKGLProgram() {
    // Only the current context's objects can be deleted; those of another
    // are forgotten with it.
    if (m_uGeneration == wkGLStateCacheGeneration()) {
        discardShaders();
        if (m_uProgram) {
            wkGLDeleteProgram(m_uProgram);
        }
    }
}

void WKGLProgram::followContext() {
    const unsigned int generation = wkGLStateCacheGeneration();
    if (generation == m_uGeneration) {
        return;
    }
    if (m_uProgram) {
        if (m_kept.size() == kKeptContexts) {
            m_kept.erase(m_kept.begin());
        }
        Linked linked;
        linked.generation = m_uGeneration;
        linked.program = m_uProgram;
        std::copy(std::begin(m_uUniforms), std::end(m_uUniforms), linked.uniforms);
        linked.uniformCache.swap(m_uniformCache);
        m_kept.push_back(std::move(linked));
    }
    m_uProgram = 0;
    m_uVertShader = 0;
    m_uFragShader = 0;
    m_uniformCache.clear();
    std::fill(std::begin(m_uUniforms), std::end(m_uUniforms), -1);
    m_uGeneration = generation;
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
        if (kept->generation == generation) {
            m_uProgram = kept->program;
            std::copy(std::begin(kept->uniforms), std::end(kept->uniforms), m_uUniforms);
            m_uniformCache.swap(kept->uniformCache);
            m_kept.erase(kept);
            return;
        }
    }
    if (!m_bReady) {
        return;
    }
    // Linked as it was linked the first time; a failure leaves no program,
    // with the reason logged.
    m_bReady = false;
    if (!makeProgram()) {
        return;
    }
    for (const auto& attribute : m_attributes) {
        glBindAttribLocation(m_uProgram, attribute.second, attribute.first.c_str());
    }
    if (link()) {
        updateUniforms();
    }
}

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
        discardShaders();
        if (m_uProgram) {
            wkGLDeleteProgram(m_uProgram);
        }
    }
    m_uProgram = 0;
    m_uVertShader = 0;
    m_uFragShader = 0;
    m_kept.clear();
    m_attributes.clear();
    m_bReady = false;
    m_bHasVertexSource = vShaderByteArray != nullptr;
    m_bHasFragmentSource = fShaderByteArray != nullptr;
    m_vertexSource = vShaderByteArray ? vShaderByteArray : "";
    m_fragmentSource = fShaderByteArray ? fShaderByteArray : "";
    m_uGeneration = wkGLStateCacheGeneration();
    return makeProgram();
}

bool WKGLProgram::makeProgram() {
    m_uniformCache.clear();
    m_uProgram = glCreateProgram();
    if (!m_uProgram) {
        if (WKLaunchCheck::hasGLContext()) {
            WKLog("ERROR: glCreateProgram failed (GL error 0x%x)", glGetError());
        } else {
            WKLaunchCheck::logBeforeLauncher("a shader program is made");
        }
        return false;
    }
    if (m_bHasVertexSource && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, m_vertexSource.c_str())) {
        WKLog("ERROR: Failed to compile vertex shader");
        discardShaders();
        wkGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    if (m_bHasFragmentSource && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, m_fragmentSource.c_str())) {
        WKLog("ERROR: Failed to compile fragment shader");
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

bool WKGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source) {
    if (!source) {
        return false;
    }
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision,
        kUniformBlock,
        source,
    };
    *shader = glCreateShader(type);
    if (!*shader) {
        return false;
    }
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = shaderInfoLog(*shader);
        WKLog("ERROR: shader compile log: %s", log.c_str());
        WKLog("ERROR: shader source:\n%s", source);
        return false;
    }
    return true;
}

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
    glLinkProgram(m_uProgram);
    discardShaders();
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        std::string log = programInfoLog(m_uProgram);
        WKLog("ERROR: Failed to link program %u: %s", m_uProgram, log.c_str());
        // A program that did not link must never be made current: drawing
        // with it is a GL error on every call.
        wkGLDeleteProgram(m_uProgram);
        m_uProgram = 0;
        return false;
    }
    return true;
}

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
    m_bUsesTime = m_uUniforms[kWKUniformTime] != -1 || m_uUniforms[kWKUniformSinTime] != -1 ||
                  m_uUniforms[kWKUniformCosTime] != -1;
    m_bReady = true;
    use();
    setUniformLocationWith1i(m_uUniforms[kWKUniformSampler], 0);
}

unsigned int WKGLProgram::getProgram() {
    followContext();
    return m_uProgram;
}

void WKGLProgram::use() {
    followContext();
    if (m_uProgram) {
        wkGLUseProgram(m_uProgram);
    }
}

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
    if (stored.size() == bytes && std::memcmp(stored.data(), newBytes, bytes) == 0) {
        return false;
    }
    stored.assign(newBytes, newBytes + bytes);
    return true;
}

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
    if (updateUniformLocation(location, floats, sizeof(float) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void WKGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray,
                                                  unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(float) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

void WKGLProgram::setUniformsForBuiltins() {
    wmMat4 projection;
    wmMat4 modelView;
    wmMat4 mvp;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelView);
    wmMat4Multiply(&mvp, &projection, &modelView);

    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformPMatrix], projection.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVMatrix], modelView.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVPMatrix], mvp.mat, 1);

    if (m_bUsesTime) {
        WKDirector* director = WKDirector::sharedDirector();
        float time = static_cast<float>(static_cast<double>(director->getTotalFrames()) *
                                        director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kWKUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kWKUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kWKUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }

    if (m_uUniforms[kWKUniformRandom01] != -1) {
        setUniformLocationWith4f(m_uUniforms[kWKUniformRandom01], random01(), random01(), random01(), random01());
    }
}

void WKGLProgram::setUniformsForWorldSpace(const float* projection) {
    wmMat4 identity;
    wmMat4Identity(&identity);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformPMatrix], projection, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVMatrix], identity.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kWKUniformMVPMatrix], projection, 1);
}

}  // namespace wick
