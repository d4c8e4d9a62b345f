#pragma once

struct wmMat4;

// A 3-vector of 32-bit floats. Routines write into a caller-supplied output and
// return it; outputs may alias inputs.
struct wmVec3 {
    float x;
    float y;
    float z;
};

wmVec3* wmVec3Fill(wmVec3* pOut, float x, float y, float z);
float wmVec3Length(const wmVec3* pIn);
// Scales by 1 / length without testing for a zero vector (which gives NaNs).
wmVec3* wmVec3Normalize(wmVec3* pOut, const wmVec3* pIn);
wmVec3* wmVec3Cross(wmVec3* pOut, const wmVec3* pV1, const wmVec3* pV2);
// pV1 - pV2.
wmVec3* wmVec3Subtract(wmVec3* pOut, const wmVec3* pV1, const wmVec3* pV2);
wmVec3* wmVec3Assign(wmVec3* pOut, const wmVec3* pIn);
// The point (x, y, z, 1) through pM, divided by the resulting w.
wmVec3* wmVec3TransformCoord(wmVec3* pOut, const wmVec3* pV, const wmMat4* pM);
