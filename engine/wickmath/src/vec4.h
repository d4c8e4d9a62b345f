#pragma once

struct wmMat4;

// A 4-vector of 32-bit floats.
struct wmVec4 {
    float x;
    float y;
    float z;
    float w;
};

wmVec4* wmVec4Fill(wmVec4* pOut, float x, float y, float z, float w);
// pM x pV; pOut may alias pV.
wmVec4* wmVec4Transform(wmVec4* pOut, const wmVec4* pV, const wmMat4* pM);
