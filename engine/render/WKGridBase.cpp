/*
 * Captures a node's drawing into a texture, then draws that texture through blit. beforeDraw and
 * afterDraw work as a pair: the first notes the director's projection, switches to a pixel-sized
 * 2D one and redirects drawing to the grabber; the second undoes this and draws the result.
 * Without a grabber, drawing stays in the current framebuffer.
 */
#include "engine/render/WKGridBase.h"

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKNode.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKGrabber.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

WKGridBase::WKGridBase()
    : m_bActive(false), m_pTexture(nullptr), m_uTextureName(0), m_pGrabber(nullptr),
      m_nDirectorProjection(kWKDirectorProjectionDefault) {}

WKGridBase::~WKGridBase() {
    WK_SAFE_RELEASE(m_pGrabber);
}

void WKGridBase::setGrabber(WKGrabber* grabber, unsigned int textureName) {
    // Retaining first keeps the grabber alive when the one already held is set again.
    WK_SAFE_RETAIN(grabber);
    WK_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = grabber;
    m_uTextureName = textureName;
}

void WKGridBase::set2DProjection() {
    // What was drawn so far keeps the viewport and projection it was drawn
    // in: the viewport call draws it first, before the projection changes.
    WKSize size = WKDirector::sharedDirector()->getWinSizeInPixels();
    wkGLViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));

    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLLoadIdentity();
    wmMat4 orthographic;
    // One unit is one pixel: a 960 by 640 window spans x 0 to 960 and y 0 to 640.
    wmMat4OrthographicProjection(&orthographic, 0.0f, size.width, 0.0f, size.height, -1.0f, 1.0f);
    wmGLMultMatrix(&orthographic);

    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLLoadIdentity();

    wkSetProjectionMatrixDirty();
}

void WKGridBase::beforeDraw() {
    m_nDirectorProjection = WKDirector::sharedDirector()->getProjection();
    set2DProjection();
    if (m_pGrabber) {
        m_pGrabber->beforeRender(m_pTexture);
    }
}

void WKGridBase::afterDraw(WKNode* target) {
    if (m_pGrabber) {
        // Runs before the projection changes, so queued sprites reach the texture under the 2D
        // one.
        m_pGrabber->afterRender(m_pTexture);
    }
    WKDirector::sharedDirector()->setProjection(static_cast<wkDirectorProjection>(m_nDirectorProjection));

    if (target && target->getCamera()->isDirty()) {
        const WKPoint& offset = target->getAnchorPointInPoints();
        // Makes the camera pivot on the anchor: a vertex there reaches the camera transform as the
        // origin.
        wmGLTranslatef(offset.x, offset.y, 0.0f);
        target->getCamera()->locate();
        wmGLTranslatef(-offset.x, -offset.y, 0.0f);
    }

    wkGLBindTexture2D(m_uTextureName);
    blit();
}

}  // namespace wick
