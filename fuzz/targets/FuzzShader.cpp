// Shader files: a program of one's own from a fragment file, or from a
// vertex and a fragment file (the input parted at its first NUL byte, when
// the first byte is odd), read, compiled and linked as a game's files are,
// then made current with the engine's values set and read again. A file
// that does not build is named in one line and the program draws as the
// default one.
#include <cstring>

#include "engine/render/WKGLProgram.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    wkfuzz::Input in(data, size);
    const bool both = in.byte() & 1;
    const uint8_t* rest = in.data();
    const size_t restSize = in.size();
    WKGLProgram* program = nullptr;
    if (both) {
        const void* nul = std::memchr(rest, 0, restSize);
        const size_t vertexSize = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - rest) : restSize;
        const size_t fragmentAt = nul ? vertexSize + 1 : restSize;
        env.put("own.vsh", rest, vertexSize);
        env.put("own.fsh", rest + fragmentAt, restSize - fragmentAt);
        program = WKGLProgram::createWithFiles("own.vsh", "own.fsh");
    } else {
        env.put("own.fsh", rest, restSize);
        program = WKGLProgram::createWithFragmentFile("own.fsh");
    }
    if (program) {
        program->use();
        program->setUniformsForBuiltins();
        program->reloadFiles();
        program->use();
    }
    env.drain();
}
