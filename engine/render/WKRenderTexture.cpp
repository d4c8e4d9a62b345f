#include "engine/render/WKRenderTexture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/WKConfiguration.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkSavePicture.h"
#include "engine/sprites/WKSprite.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

// The render textures begun, outermost first.
std::vector<WKRenderTexture*>& begunStack() {
    static std::vector<WKRenderTexture*> s_begun;
    return s_begun;
}

bool drawableFormat(WKTexture2DPixelFormat format) {
    return format == kWKTexture2DPixelFormat_RGBA8888 || format == kWKTexture2DPixelFormat_RGB565 ||
           format == kWKTexture2DPixelFormat_RGBA4444;
}

int glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Points of the target the view maps to pixels while a render texture is
// begun: the innermost one's, or the frame's when none is. Blending keeps a
// texture's alpha premultiplied while one is drawn into.
void pointTargetAfterChange() {
    WKRenderTexture* inner = WKRenderTexture::current();
    wkGLKeepPremultipliedAlpha(inner != nullptr);
    WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView();
    if (!view) {
        return;
    }
    view->setOffscreenTarget(inner ? static_cast<float>(inner->getPixelsHigh()) : 0.0f);
}

}  // namespace

namespace {
unsigned int s_liveRenderTextures = 0;
}  // namespace

WKRenderTexture::WKRenderTexture() { ++s_liveRenderTextures; }

unsigned int WKRenderTexture::liveCount() { return s_liveRenderTextures; }

WKRenderTexture::~WKRenderTexture() {
    --s_liveRenderTextures;
    if (m_bBegun) {
        // Released while begun: the drawing goes back where it came from,
        // and no begun texture inside it may keep drawing into (or the
        // stack keep) an object that is gone.
        std::vector<WKRenderTexture*>& begun = begunStack();
        while (!begun.empty() && begun.back() != this) {
            WKRenderTexture* inner = begun.back();
            WKLog("render texture: %s was freed while %s, begun inside it, was still begun: that one is ended",
                  describe().c_str(), inner->describe().c_str());
            inner->end();
        }
        end();
    }
    if (m_uGeneration != 0 && m_uGeneration == wkGLStateCacheGeneration()) {
        GLuint framebuffer = m_uFramebuffer;
        glDeleteFramebuffers(1, &framebuffer);
        if (m_uDepthStencil) {
            GLuint renderbuffer = m_uDepthStencil;
            glDeleteRenderbuffers(1, &renderbuffer);
        }
    }
    WK_SAFE_RELEASE(m_pTexture);
}

WKRenderTexture* WKRenderTexture::create(int width, int height, WKTexture2DPixelFormat format, bool depthStencil) {
    WKRenderTexture* texture = new WKRenderTexture();
    if (texture->initWithWidthAndHeight(width, height, format, depthStencil)) {
        texture->autorelease();
        return texture;
    }
    delete texture;
    return nullptr;
}

bool WKRenderTexture::initWithWidthAndHeight(int width, int height, WKTexture2DPixelFormat format, bool depthStencil) {
    if (!WKNode::init()) {
        return false;
    }
    if (!drawableFormat(format)) {
        WKLog("render texture: pixel format %s cannot be drawn into (RGBA8888, RGB565 or RGBA4444)",
              WKTexture2D::formatName(format));
        return false;
    }
    const float scale = WKDirector::sharedDirector()->getContentScaleFactor();
    const long long wide = static_cast<long long>(static_cast<float>(width) * scale);
    const long long high = static_cast<long long>(static_cast<float>(height) * scale);
    const long long limit = std::min(glInteger(GL_MAX_TEXTURE_SIZE), glInteger(GL_MAX_RENDERBUFFER_SIZE));
    if (width <= 0 || height <= 0 || wide <= 0 || high <= 0 || wide > limit || high > limit) {
        WKLog("render texture: a size of %d x %d points cannot be drawn into (from 1 to %lld pixels a side)", width,
              height, limit);
        return false;
    }
    m_ePixelFormat = format;
    m_bDepthStencil = depthStencil;
    m_nPixelsWide = static_cast<int>(wide);
    m_nPixelsHigh = static_cast<int>(high);
    m_pTexture = new WKTexture2D();
    if (!makeGLObjects()) {
        return false;
    }
    m_pSprite = WKSprite::createWithTexture(m_pTexture);
    if (!m_pSprite) {
        return false;
    }
    // Blending left the colours premultiplied; the sprite's opacity then
    // scales all four components.
    m_pSprite->setBlendFunc(kWKBlendFuncPremultiplied);
    m_pSprite->setOpacityModifyRGB(true);
    m_pSprite->setAnchorPoint(WKPointZero);
    addChild(m_pSprite);
    setContentSize(m_pSprite->getContentSize());
    setAnchorPoint(WKPoint(0.5f, 0.5f));
    clearBuffers(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

bool WKRenderTexture::makeGLObjects() {
    // The texture's own GL object is made anew in the current state; one of
    // another state is forgotten by it, not deleted.
    if (!m_pTexture->initWithData(nullptr, m_ePixelFormat, static_cast<unsigned int>(m_nPixelsWide),
                                  static_cast<unsigned int>(m_nPixelsHigh),
                                  WKSize(static_cast<float>(m_nPixelsWide), static_cast<float>(m_nPixelsHigh)))) {
        WKLog("render texture: GL made no %d x %d texture", m_nPixelsWide, m_nPixelsHigh);
        m_uGeneration = 0;
        return false;
    }
    m_pTexture->setPremultipliedAlpha(true);
    m_pTexture->setAliasTexParameters();
    // 8-bit colour goes into BGRA storage where the driver has it: llvmpipe
    // draws screen-aligned rectangles on its fast path only into BGRA (a
    // window's layout), and without it drawing through the texture would
    // cost far more than drawing straight. Sampled and read back as RGBA,
    // the pixels are the same.
    if (m_ePixelFormat == kWKTexture2DPixelFormat_RGBA8888 &&
        WKConfiguration::sharedConfiguration()->checkForGLExtension("GL_EXT_texture_format_BGRA8888")) {
        wkGLBindTexture2D(m_pTexture->getName());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, m_nPixelsWide, m_nPixelsHigh, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     nullptr);
    }

    const GLint oldFramebuffer = static_cast<GLint>(wkGLFramebufferBinding());
    const GLint oldRenderbuffer = glInteger(GL_RENDERBUFFER_BINDING);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    GLuint depthStencil = 0;
    if (m_bDepthStencil) {
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_nPixelsWide, m_nPixelsHigh);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        WKLog("render texture: GL cannot draw into a %d x %d texture of format %s%s (framebuffer status 0x%x)",
              m_nPixelsWide, m_nPixelsHigh, WKTexture2D::formatName(m_ePixelFormat),
              m_bDepthStencil ? " with depth and stencil" : "", status);
        glDeleteFramebuffers(1, &framebuffer);
        if (depthStencil) {
            glDeleteRenderbuffers(1, &depthStencil);
        }
        m_uGeneration = 0;
        return false;
    }
    m_uFramebuffer = framebuffer;
    m_uDepthStencil = depthStencil;
    m_uGeneration = wkGLStateCacheGeneration();
    return true;
}

bool WKRenderTexture::ensureGLObjects() {
    if (m_uGeneration == wkGLStateCacheGeneration()) {
        return true;
    }
    WKLog("render texture: its GL objects belong to another GL context (or one that was lost): "
          "made again in this one, the %d x %d picture is cleared",
          m_nPixelsWide, m_nPixelsHigh);
    if (!makeGLObjects()) {
        return false;
    }
    clearBuffers(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

WKRenderTexture* WKRenderTexture::current() {
    std::vector<WKRenderTexture*>& begun = begunStack();
    return begun.empty() ? nullptr : begun.back();
}

std::string WKRenderTexture::describe() const {
    return describedNode(this) + " of " + std::to_string(m_nPixelsWide) + " x " + std::to_string(m_nPixelsHigh) +
           " pixels";
}

unsigned int WKRenderTexture::endBegunAbove(WKRenderTexture* keep) {
    std::vector<WKRenderTexture*>& begun = begunStack();
    unsigned int ended = 0;
    while (!begun.empty() && begun.back() != keep) {
        WKRenderTexture* stranded = begun.back();
        WKLog("render texture: %s was still begun when the frame was shown: ended (each begin takes its end "
              "within the frame, or every later frame would go into it)",
              stranded->describe().c_str());
        stranded->end();
        ++ended;
    }
    return ended;
}

bool WKRenderTexture::begin() {
    if (m_bBegun) {
        WKLog("render texture: begin while it is begun already (each begin takes one end)");
        return false;
    }
    if (!ensureGLObjects()) {
        return false;
    }
    WKDirector* director = WKDirector::sharedDirector();
    m_nOldFramebuffer = static_cast<GLint>(wkGLFramebufferBinding());
    wkGLGetViewport(m_oldViewport);
    // A box set for the frame (a scroll view's, a clipping layout's) means
    // nothing on the texture's pixels: off until the end puts it back.
    m_bOldScissor = wkGLScissorEnabled();
    wkGLGetScissorBox(m_oldScissorBox);
    // What was drawn so far belongs to the framebuffer being left: the bind
    // draws it there first, under the projection it was drawn with.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    m_bBegun = true;
    begunStack().push_back(this);
    pointTargetAfterChange();

    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPushMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    // The director's projection and modelview afresh: nodes are drawn from
    // the scene's root whichever node began the texture.
    director->setProjection(director->getProjection());

    // Then the scene's points onto the texture's pixels from its bottom
    // left, upside down: clip coordinates taken from the window's size to
    // the texture's, y mirrored, so that the texture's first row is the
    // picture's top row (a sprite reads a texture's first row as its top).
    const WKSize window = director->getWinSizeInPixels();
    const float a = window.width / static_cast<float>(m_nPixelsWide);
    const float b = window.height / static_cast<float>(m_nPixelsHigh);
    wmMat4 toTexture;
    std::memset(toTexture.mat, 0, sizeof(toTexture.mat));
    toTexture.mat[0] = a;
    toTexture.mat[12] = a - 1.0f;
    toTexture.mat[5] = -b;
    toTexture.mat[13] = 1.0f - b;
    toTexture.mat[10] = 1.0f;
    toTexture.mat[15] = 1.0f;
    wmMat4 projection;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmMat4 mapped;
    wmMat4Multiply(&mapped, &toTexture, &projection);
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLLoadIdentity();
    wmGLMultMatrix(&mapped);
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wkSetProjectionMatrixDirty();

    wkGLViewport(0, 0, m_nPixelsWide, m_nPixelsHigh);
    if (m_bOldScissor) {
        wkGLSetCapability(GL_SCISSOR_TEST, false);
    }
    return true;
}

bool WKRenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!begin()) {
        return false;
    }
    clearBuffers(r, g, b, a);
    return true;
}

void WKRenderTexture::clear(float r, float g, float b, float a) {
    if (m_bBegun) {
        clearBuffers(r, g, b, a);
        return;
    }
    if (beginWithClear(r, g, b, a)) {
        end();
    }
}

void WKRenderTexture::clearBuffers(float r, float g, float b, float a) {
    GLfloat oldClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    wkGLGetClearColor(oldClear);
    const GLuint oldFramebuffer = wkGLFramebufferBinding();
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    wkGLClearColor(r, g, b, a);
    // A scissor box left on would clear only its part.
    const bool scissor = wkGLScissorEnabled();
    if (scissor) {
        wkGLSetCapability(GL_SCISSOR_TEST, false);
    }
    wkGLClear(GL_COLOR_BUFFER_BIT | (m_uDepthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0u));
    if (scissor) {
        wkGLSetCapability(GL_SCISSOR_TEST, true);
    }
    wkGLClearColor(oldClear[0], oldClear[1], oldClear[2], oldClear[3]);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, oldFramebuffer);
}

bool WKRenderTexture::end() {
    if (!m_bBegun) {
        WKLog("render texture: end without a begin");
        return false;
    }
    if (current() != this) {
        WKLog("render texture: end while a render texture begun inside it is still begun (end that one first)");
        return false;
    }
    // What was drawn since begin belongs to the texture: the bind draws it
    // there first, under the texture's projection.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFramebuffer));
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPopMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPopMatrix();
    wkSetProjectionMatrixDirty();
    wkGLViewport(m_oldViewport[0], m_oldViewport[1], m_oldViewport[2], m_oldViewport[3]);
    wkGLScissor(m_oldScissorBox[0], m_oldScissorBox[1], m_oldScissorBox[2], m_oldScissorBox[3]);
    wkGLSetCapability(GL_SCISSOR_TEST, m_bOldScissor);
    m_bBegun = false;
    begunStack().pop_back();
    pointTargetAfterChange();
    return true;
}

void WKRenderTexture::visit() {
    if (!isVisible()) {
        return;
    }
    if (m_bBegun) {
        if (!m_bToldDrawnIntoItself) {
            WKLog("render texture: drawn while it is being drawn into (it cannot show itself): left out");
            m_bToldDrawnIntoItself = true;
        }
        return;
    }
    ensureGLObjects();
    WKNode::visit();
}

bool WKRenderTexture::readPixels(std::vector<unsigned char>* rgba) {
    if (m_bBegun) {
        WKLog("render texture: its pixels cannot be read while it is begun (end it first)");
        return false;
    }
    if (!ensureGLObjects()) {
        return false;
    }
    rgba->assign(static_cast<size_t>(m_nPixelsWide) * static_cast<size_t>(m_nPixelsHigh) * 4, 0);
    const GLint oldFramebuffer = static_cast<GLint>(wkGLFramebufferBinding());
    const GLint oldAlignment = glInteger(GL_PACK_ALIGNMENT);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL reads the first row first: drawn upside down, that is the top.
    wkGLReadPixels(0, 0, m_nPixelsWide, m_nPixelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    return true;
}

WKImage* WKRenderTexture::newImage() {
    std::vector<unsigned char> rgba;
    if (!readPixels(&rgba)) {
        return nullptr;
    }
    // Straight alpha, as an image file holds it.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned int alpha = rgba[i + 3];
        if (alpha != 0 && alpha != 255) {
            for (size_t c = 0; c < 3; ++c) {
                const unsigned int straight = (rgba[i + c] * 255u + alpha / 2) / alpha;
                rgba[i + c] = static_cast<unsigned char>(straight > 255u ? 255u : straight);
            }
        }
    }
    WKImage* image = new WKImage();
    if (!image->initWithRawData(rgba.data(), static_cast<int>(rgba.size()), m_nPixelsWide, m_nPixelsHigh, 8)) {
        WKLog("render texture: no image of %d x %d pixels could be made", m_nPixelsWide, m_nPixelsHigh);
        image->release();
        return nullptr;
    }
    return image;
}

bool WKRenderTexture::saveToFile(const char* name) {
    if (!wkIsDataFolderFileName("render texture", name)) {
        return false;
    }
    WKImage* image = newImage();
    if (!image) {
        return false;
    }
    // The PNG writer takes the bottom row first, as GL reads a screen.
    const size_t row = static_cast<size_t>(m_nPixelsWide) * 4;
    std::vector<unsigned char> bottomUp(static_cast<size_t>(image->getDataLen()));
    for (int y = 0; y < m_nPixelsHigh; ++y) {
        std::memcpy(&bottomUp[static_cast<size_t>(m_nPixelsHigh - 1 - y) * row],
                    image->getData() + static_cast<size_t>(y) * row, row);
    }
    image->release();
    return !wkSavePictureToDataFolder("render texture", name, bottomUp.data(), m_nPixelsWide, m_nPixelsHigh).empty();
}

}  // namespace wick
