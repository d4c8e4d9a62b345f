/*
 * Fills 4-vectors and multiplies them by a column-major 4x4 matrix.
 */
#include "engine/wickmath/src/vec4.h"

#include "engine/wickmath/src/mat4.h"

wmVec4* wmVec4Fill(wmVec4* pOut, float x, float y, float z, float w) {
    pOut->x = x;
    pOut->y = y;
    pOut->z = z;
    pOut->w = w;
    return pOut;
}

wmVec4* wmVec4Transform(wmVec4* pOut, const wmVec4* pV, const wmMat4* pM) {
    const float* m = pM->mat;
    // Collected in a local: with pOut equal to pV, storing x early would spoil the later sums.
    wmVec4 v;
    // m[12] to m[14] are scaled by w, so w = 0 drops the translation.
    v.x = m[0] * pV->x + m[4] * pV->y + m[8] * pV->z + m[12] * pV->w;
    v.y = m[1] * pV->x + m[5] * pV->y + m[9] * pV->z + m[13] * pV->w;
    v.z = m[2] * pV->x + m[6] * pV->y + m[10] * pV->z + m[14] * pV->w;
    v.w = m[3] * pV->x + m[7] * pV->y + m[11] * pV->z + m[15] * pV->w;
    *pOut = v;
    return pOut;
}
