#pragma once

#include "engine/wickmath/src/utility.h"
#include "engine/wickmath/src/vec3.h"
#include "engine/wickmath/src/vec4.h"

// A 4x4 matrix of 32-bit floats in column-major order: element (row r,
// column c) is mat[r + 4 * c], so mat[12], mat[13], mat[14] hold the
// translation. Routines write into a caller-supplied output and return it.
struct wmMat4 {
    float mat[16];
};

wmMat4* wmMat4Identity(wmMat4* pOut);
// Copies pIn; out and in must differ (asserted).
wmMat4* wmMat4Assign(wmMat4* pOut, const wmMat4* pIn);
// pM1 x pM2; pOut may be either input.
wmMat4* wmMat4Multiply(wmMat4* pOut, const wmMat4* pM1, const wmMat4* pM2);
wmMat4* wmMat4Translation(wmMat4* pOut, float x, float y, float z);
// Gauss-Jordan elimination with full pivoting. NULL, with pOut untouched,
// when the matrix is singular (a pivot of exactly 0).
wmMat4* wmMat4Inverse(wmMat4* pOut, const wmMat4* pM);
// fovY in degrees. NULL, with pOut untouched, when aspect is 0, the near and
// far planes coincide or the half angle has a zero sine.
wmMat4* wmMat4PerspectiveProjection(wmMat4* pOut, float fovY, float aspect, float zNear, float zFar);
wmMat4* wmMat4OrthographicProjection(wmMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
wmMat4* wmMat4LookAt(wmMat4* pOut, const wmVec3* pEye, const wmVec3* pCenter, const wmVec3* pUp);
