/*
 * Defines glDrawArrays and glDrawElements in front of the GL library's own. Each one reports its
 * name to the note hook, compares what the draw would read with the sizes of the bound buffers,
 * and then passes the call on. A problem is recorded as a non-fatal test failure, so the draw
 * still goes ahead. The state is read from the current GL context through entry points looked up
 * once and kept in static variables.
 */
#include "tests/support/GLDrawCheck.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wktest {

// Null while nobody is counting; check() tests it before each call.
void (*g_glDrawNote)(const char* name) = nullptr;

namespace {

// The GL library's own entry points: a test program may stand in front of
// these too (the call counter), and the check's own queries are not the
// engine's calls.
template <typename Function>
Function real(const char* name) {
    // RTLD_NEXT skips the definitions in this program. Without it, the lookup of glDrawArrays
    // could find the wrapper below, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void getVertexAttribiv(GLuint index, GLenum name, GLint* value) {
    static auto get = real<void(GL_APIENTRY*)(GLuint, GLenum, GLint*)>("glGetVertexAttribiv");
    get(index, name, value);
}

GLint integer(GLenum name) {
    static auto get = real<void(GL_APIENTRY*)(GLenum, GLint*)>("glGetIntegerv");
    GLint value = 0;
    get(name, &value);
    return value;
}

// The size of a buffer, asked through a binding put back after.
GLint bufferSize(GLenum target, GLenum binding, GLuint buffer) {
    static auto bind = real<void(GL_APIENTRY*)(GLenum, GLuint)>("glBindBuffer");
    const GLint was = integer(binding);
    bind(target, buffer);
    static auto get = real<void(GL_APIENTRY*)(GLenum, GLenum, GLint*)>("glGetBufferParameteriv");
    GLint size = 0;
    get(target, GL_BUFFER_SIZE, &size);
    // The check must leave no trace: with another buffer still bound, the engine's next upload or
    // attribute pointer would go to the wrong one.
    bind(target, static_cast<GLuint>(was));
    return size;
}

GLint componentBytes(GLint type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE:
            return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
            return 2;
        // GL_FLOAT and GL_FIXED land here, both four bytes wide.
        default:
            return 4;
    }
}

void check(const char* call, int first, int count, int indexSize, const void* indices) {
    if (g_glDrawNote) {
        g_glDrawNote(call);
    }
    const std::string problems = glDrawSourceProblems(first, count, indexSize, indices);
    if (!problems.empty()) {
        ADD_FAILURE() << call << " reads outside buffer objects:" << problems;
    }
}

}  // namespace

// Works from the state set at the moment of the call, so it has to run before the draw. An empty
// result means nothing was found, which for an indexed draw says nothing about vertices beyond the
// first.
std::string glDrawSourceProblems(int first, int count, int indexSize, const void* indices) {
    std::string problems;
    const GLint attributes = integer(GL_MAX_VERTEX_ATTRIBS);
    for (GLint i = 0; i < attributes; ++i) {
        const GLuint a = static_cast<GLuint>(i);
        GLint enabled = 0;
        getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled) {
            continue;
        }
        GLint buffer = 0;
        getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        if (buffer == 0) {
            problems += " attribute " + std::to_string(i) + " is enabled with no buffer (client memory);";
            continue;
        }
        GLint size = 0, type = 0, stride = 0;
        getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        getVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        void* pointer = nullptr;
        static auto pointerOf = real<void(GL_APIENTRY*)(GLuint, GLenum, void**)>("glGetVertexAttribPointerv");
        pointerOf(a, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // With a buffer bound to the attribute, GL treats the pointer as a byte offset into that
        // buffer.
        const uint64_t offset = reinterpret_cast<uintptr_t>(pointer);
        const uint64_t element = static_cast<uint64_t>(size) * componentBytes(type);
        // A stride of 0 means tightly packed, so the step is the element's own size.
        const uint64_t step = stride ? static_cast<uint64_t>(stride) : element;
        // Indexed draws are held to the first vertex (the indices are not read).
        const uint64_t last = indexSize > 0 ? 0 : static_cast<uint64_t>(first + count - 1);
        // The last vertex needs only its element, not a whole stride. Four unsigned bytes at
        // offset 12 with stride 16, drawn for vertices 0 to 3, end at 12 + 3 * 16 + 4 = 64, which
        // just fits a buffer of 64 bytes.
        const uint64_t end = offset + last * step + element;
        const uint64_t held = static_cast<uint64_t>(bufferSize(GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING,
                                                               static_cast<GLuint>(buffer)));
        // An empty draw reads nothing, and with first and count both 0 the last vertex would be
        // -1, wrapped to a huge unsigned number; the count test keeps that out.
        if (count > 0 && end > held) {
            problems += " attribute " + std::to_string(i) + " reads to byte " + std::to_string(end) + " of buffer " +
                        std::to_string(buffer) + ", which holds " + std::to_string(held) + ";";
        }
    }
    if (indexSize > 0) {
        const GLint elements = integer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
        if (elements == 0) {
            problems += " the indices are in client memory;";
        } else {
            // The indices pointer is likewise an offset: six two-byte indices from byte 6 end at
            // 18.
            const uint64_t end = reinterpret_cast<uintptr_t>(indices) + static_cast<uint64_t>(count) * indexSize;
            const uint64_t held = static_cast<uint64_t>(
                bufferSize(GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING, static_cast<GLuint>(elements)));
            if (end > held) {
                problems += " the indices read to byte " + std::to_string(end) + " of a buffer of " +
                            std::to_string(held) + ";";
            }
        }
    }
    return problems;
}

// Empty on purpose of linking alone: a call to it is enough for a linker to take this object, with
// the two draw definitions, out of a static library.
void installGLDrawCheck() {}

}  // namespace wktest

extern "C" void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // An index size of 0 marks a draw without indices, so the whole vertex range is checked.
    wktest::check("glDrawArrays", first, count, 0, nullptr);
    static auto draw = wktest::real<void(GL_APIENTRY*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    draw(mode, first, count);
}

extern "C" void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    wktest::check("glDrawElements", 0, count, type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4,
                  indices);
    static auto draw = wktest::real<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    draw(mode, count, type, indices);
}
