#pragma once

#include <gtest/gtest.h>

#include "engine/base/WKAffineTransform.h"

namespace wktest {

// Each of the six entries within `tolerance` of the expected one.
inline void expectTransformNear(const wick::WKAffineTransform& t, const wick::WKAffineTransform& expected,
                                float tolerance) {
    EXPECT_NEAR(t.a, expected.a, tolerance);
    EXPECT_NEAR(t.b, expected.b, tolerance);
    EXPECT_NEAR(t.c, expected.c, tolerance);
    EXPECT_NEAR(t.d, expected.d, tolerance);
    EXPECT_NEAR(t.tx, expected.tx, tolerance);
    EXPECT_NEAR(t.ty, expected.ty, tolerance);
}

}  // namespace wktest
