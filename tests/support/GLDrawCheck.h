#pragma once

// Every draw a test program makes is checked where GL is reached: each
// enabled vertex attribute reads from a buffer object, over bytes that
// buffer holds, and a draw of elements takes its indices from one. A draw
// that would read client memory (which WebGL refuses), or a client address
// taken by GL for an offset into a bound buffer, fails the test that made
// it, naming the attribute. The definitions of glDrawArrays and
// glDrawElements in GLDrawCheck.cpp stand in front of the GL library's, as
// the call counter's do (tests/support/GLCallCounter.h).
#include <string>

namespace wktest {

// Told the name of each draw call before it reaches GL (the call counter
// counts them); null when nobody listens.
extern void (*g_glDrawNote)(const char* name);

// What is wrong with a draw of `count` vertices from `first` (glDrawArrays),
// or of `count` indices of `indexSize` bytes at offset `indices`
// (glDrawElements, indexSize > 0), as GL stands now: empty when nothing.
std::string glDrawSourceProblems(int first, int count, int indexSize, const void* indices);

// Links the checked draw calls into the program (the test main calls it).
void installGLDrawCheck();

}  // namespace wktest
