/*
 * Does basic arithmetic on three-component vectors, building computed results in locals before
 * storing them, so an output may also be an input.
 */
#include "engine/wickmath/src/vec3.h"

#include <cmath>

#include "engine/wickmath/src/mat4.h"

wmVec3* wmVec3Fill(wmVec3* pOut, float x, float y, float z) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    return pOut;
}

float wmVec3Length(const wmVec3* pIn) {
    return sqrtf(wmSQR(pIn->x) + wmSQR(pIn->y) + wmSQR(pIn->z));
}

wmVec3* wmVec3Normalize(wmVec3* pOut, const wmVec3* pIn) {
    // The length must not be zero: the factor would be infinite, and zero times infinity makes
    // each component NaN.
    const float l = 1.0f / wmVec3Length(pIn);
    wmVec3 v = {pIn->x * l, pIn->y * l, pIn->z * l};
    *pOut = v;
    return pOut;
}

wmVec3* wmVec3Cross(wmVec3* pOut, const wmVec3* pV1, const wmVec3* pV2) {
    wmVec3 v = {pV1->y * pV2->z - pV1->z * pV2->y,
                pV1->z * pV2->x - pV1->x * pV2->z,
                pV1->x * pV2->y - pV1->y * pV2->x};
    *pOut = v;
    return pOut;
}

wmVec3* wmVec3Subtract(wmVec3* pOut, const wmVec3* pV1, const wmVec3* pV2) {
    wmVec3 v = {pV1->x - pV2->x, pV1->y - pV2->y, pV1->z - pV2->z};
    *pOut = v;
    return pOut;
}

wmVec3* wmVec3Assign(wmVec3* pOut, const wmVec3* pIn) {
    if (pOut != pIn) {
        *pOut = *pIn;
    }
    return pOut;
}

wmVec3* wmVec3TransformCoord(wmVec3* pOut, const wmVec3* pV, const wmMat4* pM) {
    wmVec4 in;
    wmVec4 out;
    // A w of 1 lets the matrix's translation take effect.
    wmVec4Fill(&in, pV->x, pV->y, pV->z, 1.0f);
    wmVec4Transform(&out, &in, pM);
    // Dividing by w returns from homogeneous coordinates: (4, 2, 6, 2) becomes (2, 1, 3). An
    // affine matrix leaves w at 1, so nothing changes.
    pOut->x = out.x / out.w;
    pOut->y = out.y / out.w;
    pOut->z = out.z / out.w;
    return pOut;
}
