#pragma once

#include "engine/platform/WKEGLViewProtocol.h"

namespace wktest {

// A view with no window behind it: GL is always ready, and swaps and
// keyboard requests go nowhere. The protocol's own sizing, viewport and
// touch handling are what a test exercises through it.
class StubEGLView : public wick::WKEGLViewProtocol {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

}  // namespace wktest
