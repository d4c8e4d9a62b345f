#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/host/headless/HeadlessGLHost.h"

// One headless GL context shared by every GL test in the process: creating
// and destroying EGL contexts per test is slow on software Mesa. Its
// framebuffer has 24-bit depth and 8-bit stencil, asked for because tests
// that draw on it clip with the stencil and check the director's clear.
inline wick::HeadlessGLHost* wkTestGLHost() {
    static std::unique_ptr<wick::HeadlessGLHost> s_host = wick::HeadlessGLHost::create(256, 256, 24, 8);
    if (s_host) {
        s_host->makeCurrent();
    }
    return s_host.get();
}

#define WK_REQUIRE_GL(host)                                  \
    wick::HeadlessGLHost* host = wkTestGLHost();             \
    ASSERT_NE(host, nullptr) << "no headless GL context"
