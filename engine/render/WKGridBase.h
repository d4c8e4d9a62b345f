#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKGrabber;
class WKNode;
class WKTexture2D;

// The hooks of a full-screen grid effect a node can carry: while the node is
// visited its drawing goes into the grid's texture (beforeDraw), and
// afterwards the grid draws that texture back (afterDraw, through blit).
// Abstract: the grid's geometry and blit belong to a concrete grid, and no
// code in the engine makes one, so a node's grid stays NULL and node
// visiting never takes this path.
class WKGridBase : public WKObject {
public:
    WKGridBase();
    virtual ~WKGridBase();

    bool isActive() const { return m_bActive; }
    void setActive(bool active) { m_bActive = active; }

    // Takes the grabber (retained) and the GL name of the texture it grabs
    // into; the concrete grid makes both.
    void setGrabber(WKGrabber* grabber, unsigned int textureName);
    WKGrabber* getGrabber() const { return m_pGrabber; }

    // Viewport of the window's pixel size, orthographic projection over it
    // and an identity model-view.
    void set2DProjection();
    // Redirects drawing into the grid texture at a 2-D pixel projection.
    void beforeDraw();
    // Back to the previous framebuffer and the director's projection, then
    // the target's camera when it changed, then the grid texture is drawn.
    void afterDraw(WKNode* target);

    // Draws the grid texture; the concrete grid's job.
    virtual void blit() = 0;

protected:
    bool m_bActive;
    WKTexture2D* m_pTexture;
    unsigned int m_uTextureName;
    WKGrabber* m_pGrabber;
    int m_nDirectorProjection;
};

}  // namespace wick
