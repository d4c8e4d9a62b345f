/*
 * Builds, multiplies and inverts column-major 4x4 matrices that act on column vectors. Small
 * helpers address elements by row and column for the elimination in the inverse and for the view
 * matrix. Multiply and inverse work on local storage and write the output last, so it may also be
 * an input. The projection builders zero the output and then fill only the elements they need.
 */
#include "engine/wickmath/src/mat4.h"

#include <cmath>
#include <cstring>

#include "engine/wickmath/src/wmAssert.h"

namespace {

inline float& at(wmMat4& m, int row, int col) { return m.mat[row + 4 * col]; }

void swapRows(wmMat4& m, int r1, int r2) {
    for (int c = 0; c < 4; ++c) {
        const float t = at(m, r1, c);
        at(m, r1, c) = at(m, r2, c);
        at(m, r2, c) = t;
    }
}

void swapColumns(wmMat4& m, int c1, int c2) {
    for (int r = 0; r < 4; ++r) {
        const float t = at(m, r, c1);
        at(m, r, c1) = at(m, r, c2);
        at(m, r, c2) = t;
    }
}

}  // namespace

wmMat4* wmMat4Identity(wmMat4* pOut) {
    memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = pOut->mat[5] = pOut->mat[10] = pOut->mat[15] = 1.0f;
    return pOut;
}

wmMat4* wmMat4Assign(wmMat4* pOut, const wmMat4* pIn) {
    wmAssert(pOut != pIn, "You have tried to self-assign!!");
    if (pOut != pIn) {
        memcpy(pOut->mat, pIn->mat, sizeof(pOut->mat));
    }
    return pOut;
}

wmMat4* wmMat4Multiply(wmMat4* pOut, const wmMat4* pM1, const wmMat4* pM2) {
    const float* a = pM1->mat;
    const float* b = pM2->mat;
    // Kept apart from the output, because later columns still read the inputs when pOut is one of
    // them.
    float m[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            m[r + 4 * c] = a[r] * b[4 * c] + a[r + 4] * b[1 + 4 * c] + a[r + 8] * b[2 + 4 * c] +
                           a[r + 12] * b[3 + 4 * c];
        }
    }
    memcpy(pOut->mat, m, sizeof(m));
    return pOut;
}

wmMat4* wmMat4Translation(wmMat4* pOut, float x, float y, float z) {
    wmMat4Identity(pOut);
    pOut->mat[12] = x;
    pOut->mat[13] = y;
    pOut->mat[14] = z;
    return pOut;
}

wmMat4* wmMat4Inverse(wmMat4* pOut, const wmMat4* pM) {
    wmMat4 a = *pM;
    wmMat4 b;
    wmMat4Identity(&b);

    int indxc[4];
    int indxr[4];
    // Marks the indices already used as a pivot. One array serves rows and columns, since each
    // pivot is moved onto the diagonal.
    int ipiv[4] = {0, 0, 0, 0};

    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        int irow = -1;
        int icol = -1;
        for (int j = 0; j < 4; ++j) {
            if (ipiv[j] != 0) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                // Accepting equality lets a zero be picked when nothing larger is left, so a
                // singular matrix reaches the zero test below. A NaN fails the comparison and is
                // not picked.
                if (ipiv[k] == 0 && fabsf(at(a, j, k)) >= big) {
                    big = fabsf(at(a, j, k));
                    irow = j;
                    icol = k;
                }
            }
        }
        // Only NaNs left: nothing to pivot on.
        if (irow < 0) {
            return nullptr;
        }
        ++ipiv[icol];
        // Brings the pivot onto the diagonal: one found at row 0, column 2 gets there by swapping
        // rows 0 and 2.
        if (irow != icol) {
            swapRows(a, irow, icol);
            swapRows(b, irow, icol);
        }
        indxr[i] = irow;
        indxc[i] = icol;
        if (at(a, icol, icol) == 0.0f) {
            return nullptr;
        }
        const float pivinv = 1.0f / at(a, icol, icol);
        // The inverse is built in place of the input. Setting the pivot's cell to 1 before scaling
        // leaves the reciprocal there: a pivot of 4 leaves 0.25.
        at(a, icol, icol) = 1.0f;
        for (int c = 0; c < 4; ++c) {
            at(a, icol, c) *= pivinv;
            at(b, icol, c) *= pivinv;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == icol) {
                continue;
            }
            // Saved before its cell is cleared. Starting from 0, that cell then receives minus dum
            // times the pivot's reciprocal, which belongs to the inverse.
            const float dum = at(a, r, icol);
            at(a, r, icol) = 0.0f;
            for (int c = 0; c < 4; ++c) {
                at(a, r, c) -= at(a, icol, c) * dum;
                at(b, r, c) -= at(b, icol, c) * dum;
            }
        }
    }
    // Rows swapped in the input correspond to columns swapped in the inverse, so the swaps are
    // undone on columns, the last one first.
    for (int l = 3; l >= 0; --l) {
        if (indxr[l] != indxc[l]) {
            swapColumns(a, indxr[l], indxc[l]);
        }
    }
    *pOut = a;
    return pOut;
}

wmMat4* wmMat4PerspectiveProjection(wmMat4* pOut, float fovY, float aspect, float zNear, float zFar) {
    const float r = wmDegreesToRadians(fovY * 0.5f);
    const float s = static_cast<float>(sin(static_cast<double>(r)));
    const float deltaZ = zFar - zNear;
    // All three are divisors below.
    if (aspect == 0.0f || deltaZ == 0.0f || s == 0.0f) {
        return nullptr;
    }
    const float cot = static_cast<float>(cos(static_cast<double>(r)) / s);
    memset(pOut->mat, 0, sizeof(pOut->mat));
    pOut->mat[0] = cot / aspect;
    pOut->mat[5] = cot;
    // With zNear 1 and zFar 3, mat[10] is -2 and mat[14] is -3. A point at z = -1 gives -1 / 1 =
    // -1 and one at z = -3 gives 3 / 3 = 1, so the planes land on the ends of the depth range.
    pOut->mat[10] = -(zNear + zFar) / deltaZ;
    // Makes w the negated z, so dividing by w shrinks what lies farther away.
    pOut->mat[11] = -1.0f;
    pOut->mat[14] = (zNear * -2.0f) * zFar / deltaZ;
    return pOut;
}

wmMat4* wmMat4OrthographicProjection(wmMat4* pOut, float left, float right, float bottom, float top,
                                     float nearVal, float farVal) {
    memset(pOut->mat, 0, sizeof(pOut->mat));
    // Opposite planes must differ, as their difference is the divisor. With left 0 and right 480
    // the scale is 2 / 480 and mat[12] is -1, so x = 0 maps to -1 and x = 480 to 1.
    pOut->mat[0] = 2.0f / (right - left);
    pOut->mat[5] = 2.0f / (top - bottom);
    pOut->mat[10] = -2.0f / (farVal - nearVal);
    pOut->mat[12] = -((right + left) / (right - left));
    pOut->mat[13] = -((top + bottom) / (top - bottom));
    pOut->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    pOut->mat[15] = 1.0f;
    return pOut;
}

wmMat4* wmMat4LookAt(wmMat4* pOut, const wmVec3* pEye, const wmVec3* pCenter, const wmVec3* pUp) {
    wmVec3 f;
    wmVec3 up;
    wmVec3 s;
    wmVec3 u;
    wmVec3Subtract(&f, pCenter, pEye);
    wmVec3Normalize(&f, &f);
    wmVec3Assign(&up, pUp);
    wmVec3Normalize(&up, &up);
    // The up vector need not be perpendicular to the viewing direction, since u is derived afresh
    // below, but it must not be parallel to it: the cross product would be zero and have no
    // direction to normalise.
    wmVec3Cross(&s, &f, &up);
    wmVec3Normalize(&s, &s);
    wmVec3Cross(&u, &s, &f);

    wmMat4 m;
    wmMat4Identity(&m);
    at(m, 0, 0) = s.x;
    at(m, 0, 1) = s.y;
    at(m, 0, 2) = s.z;
    at(m, 1, 0) = u.x;
    at(m, 1, 1) = u.y;
    at(m, 1, 2) = u.z;
    // The viewer looks along negative z, so the third row is the forward direction reversed.
    at(m, 2, 0) = -f.x;
    at(m, 2, 1) = -f.y;
    at(m, 2, 2) = -f.z;

    wmMat4 translate;
    wmMat4Translation(&translate, -pEye->x, -pEye->y, -pEye->z);
    // With the translation on the right, the eye is moved to the origin first and the axes are
    // turned afterwards.
    wmMat4Multiply(pOut, &m, &translate);
    return pOut;
}
