#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkStreamVertices.h"
#include "tests/support/GLDrawCheck.h"
#include "tests/support/GLTestHost.h"

using namespace wick;

namespace {

const GLfloat kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLushort kIndices[] = {0, 1, 2, 3};

// Position alone, in array object 0, from the stream buffer.
void positionsFromBuffer() {
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
    ASSERT_TRUE(wkStreamVertices(kQuad, sizeof(kQuad)));
    glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, wkBufferOffset(0));
}

}  // namespace

// Every draw of a test program is checked to read from buffer objects alone
// (what WebGL requires): a draw from client memory, a client address GL would
// take for an offset into the bound buffer, vertices or indices beyond what
// their buffer holds each fail the test that draws, naming the fault; the
// same draws from buffers pass.
TEST(DrawSources, DrawsOutsideBufferObjectsFailTheTestThatMakesThem) {
    WK_REQUIRE_GL(host);
    struct Case {
        const char* name;
        std::function<void()> draw;
        const char* fault;  // null: the draw passes
    };
    const Case cases[] = {
        {"vertices in client memory",
         [] {
             wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position);
             wkGLBindArrayBuffer(0);
             glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
             glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         },
         "attribute 0 is enabled with no buffer"},
        {"an attribute left enabled with no buffer",
         [] {
             positionsFromBuffer();
             wkGLEnableVertexAttribs(kWKVertexAttribFlag_Position | kWKVertexAttribFlag_TexCoords);
             wkGLBindArrayBuffer(0);
             glVertexAttribPointer(kWKVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
             glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         },
         "attribute 2 is enabled with no buffer"},
        {"a client address taken for an offset into the bound buffer",
         [] {
             positionsFromBuffer();
             glVertexAttribPointer(kWKVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
             glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         },
         "attribute 0 reads to byte"},
        {"more vertices than the buffer holds",
         [] {
             positionsFromBuffer();
             glDrawArrays(GL_TRIANGLE_STRIP, 1, 4);
         },
         "attribute 0 reads to byte 40"},
        {"indices in client memory",
         [] {
             positionsFromBuffer();
             glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
             glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, kIndices);
         },
         "the indices are in client memory"},
        {"vertices from a buffer", [] {
             positionsFromBuffer();
             glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) {
            EXPECT_NONFATAL_FAILURE(c.draw(), c.fault);
        } else {
            c.draw();
        }
        glGetError();
    }
    wkGLEnableVertexAttribs(kWKVertexAttribFlag_None);
}
