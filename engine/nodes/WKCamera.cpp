/*
 * Stores an eye, a centre and an up vector and turns them into a view matrix lazily: setters only
 * mark the matrix stale, and the next locate() rebuilds it once, however many of them ran.
 */
#include "engine/nodes/WKCamera.h"

#include <cfloat>

#include "engine/wickmath/wickmath.h"

namespace wick {

WKCamera::WKCamera() { restore(); }

WKCamera::~WKCamera() {}

void WKCamera::restore() {
    m_fEyeX = m_fEyeY = 0.0f;
    // Not 0: a look-at needs a direction from eye to centre, and with both at the origin a later
    // setUp() alone would leave it zero-length.
    m_fEyeZ = FLT_EPSILON;
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    wmMat4Identity(&m_lookupMatrix);
    m_bDirty = false;
}

void WKCamera::locate() {
    if (m_bDirty) {
        wmVec3 eye, center, up;
        wmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        wmVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        wmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        wmMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    // Runs for a clean matrix too, so two calls without a pop between them apply the view twice.
    wmGLMultMatrix(&m_lookupMatrix);
}

void WKCamera::setEye(float x, float y, float z) {
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    m_bDirty = true;
}

void WKCamera::setCenter(float x, float y, float z) {
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void WKCamera::setUp(float x, float y, float z) {
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

void WKCamera::getEye(float* x, float* y, float* z) const {
    *x = m_fEyeX;
    *y = m_fEyeY;
    *z = m_fEyeZ;
}

void WKCamera::getCenter(float* x, float* y, float* z) const {
    *x = m_fCenterX;
    *y = m_fCenterY;
    *z = m_fCenterZ;
}

void WKCamera::getUp(float* x, float* y, float* z) const {
    *x = m_fUpX;
    *y = m_fUpY;
    *z = m_fUpZ;
}

}  // namespace wick
