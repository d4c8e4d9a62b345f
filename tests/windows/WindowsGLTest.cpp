// OpenGL ES 2.0's names on Windows (engine/platform/windows/gl), run under
// wine: found once a context is current, drawing on SDL's desktop GL
// context with the ES 2.0 shader language and its precision guard.
#include <gtest/gtest.h>

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <GLES2/gl2.h>

#include <cstring>

namespace {

// Draws one green rectangle through the ES 2.0 calls on a hidden SDL window and judges the result
// by two pixels read back. The calls are first tried with no context, where they give zero and
// null, then again once SDL has made a context current. compile builds both shaders and gives 0
// when the driver refuses the source, so the test stops before it links. The order matters:
// context, shaders, program, buffer, draw, read, and the GL objects go before the context that
// owns them.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

}  // namespace

TEST(WindowsGL, EntryPointsAreFoundOnceAContextIsCurrentAndDraw) {
    // With no context there is no function to find: nothing happens.
    EXPECT_EQ(glCreateShader(GL_VERTEX_SHADER), 0u);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);

    SDL_SetMainReady();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The profile must be asked for before the window and context are made. The shaders use
    // attribute and gl_FragColor, which a core profile may refuse.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("gl", 0, 0, 64, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // A desktop context's version string starts with its number. An ES context's starts with these
    // nine characters and would mean the wrong kind of context was given.
    EXPECT_NE(std::strncmp(version, "OpenGL ES", 9), 0) << version;

    const GLuint vs = compile(GL_VERTEX_SHADER, "#version 130\nattribute vec2 a_position;\n"
                                                "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n");
    const GLuint fs = compile(GL_FRAGMENT_SHADER, "#version 130\nprecision mediump float;\nuniform vec4 u_color;\n"
                                                  "void main() { gl_FragColor = u_color; }\n");
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // A location bound by name takes effect at the next link, so this comes before glLinkProgram.
    // Index 0 is the one enabled and pointed at the buffer below.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "u_color"), 0.0f, 1.0f, 0.0f, 1.0f);

    glViewport(0, 0, 64, 32);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The left half of the window.
    const GLfloat quad[] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // With a buffer bound to GL_ARRAY_BUFFER the null pointer is an offset of 0 into it, and
    // stride 0 means the pairs of floats are tightly packed.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unsigned char left[4] = {}, right[4] = {};
    glReadPixels(5, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    // Clip x from -1 to 0 covers pixels 0 to 31 of the 64, so x 5 lies in the green quad and x 58
    // in the blue clear colour, both well away from the edge.
    glReadPixels(58, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 255);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[1], 0);
    EXPECT_EQ(right[2], 255);
    // GL keeps an error until it is asked for, so one check here covers the calls since the
    // context was made.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
