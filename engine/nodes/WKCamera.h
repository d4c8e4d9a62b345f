#pragma once

#include "engine/base/WKObject.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

// A per-node view matrix built from an eye, a centre and an up vector.
// A fresh or restored camera is the identity (eye just in front of the
// centre, looking down -z), so applying it leaves drawing unchanged.
class WKCamera : public WKObject {
public:
    WKCamera();
    ~WKCamera() override;

    // Back to the identity view; clean.
    void restore();
    // Multiplies the current matrix of the GL matrix stack by the view,
    // rebuilding it first when a vector changed.
    void locate();

    void setEye(float x, float y, float z);
    void setCenter(float x, float y, float z);
    void setUp(float x, float y, float z);
    void getEye(float* x, float* y, float* z) const;
    void getCenter(float* x, float* y, float* z) const;
    void getUp(float* x, float* y, float* z) const;
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }

protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;
    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;
    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;
    bool m_bDirty;
    wmMat4 m_lookupMatrix;
};

}  // namespace wick
