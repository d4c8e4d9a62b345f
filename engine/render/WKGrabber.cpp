#include "engine/render/WKGrabber.h"

#include "engine/base/WKLog.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

WKGrabber::WKGrabber() : m_uFBO(0), m_nOldFBO(0), m_oldClearColor{0.0f, 0.0f, 0.0f, 0.0f} {}

WKGrabber::~WKGrabber() {
    if (m_uFBO) {
        GLuint fbo = m_uFBO;
        glDeleteFramebuffers(1, &fbo);
    }
}

bool WKGrabber::init() {
    if (!m_uFBO) {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        m_uFBO = fbo;
    }
    return m_uFBO != 0;
}

bool WKGrabber::grab(unsigned int textureName) {
    if (!m_uFBO) {
        return false;
    }
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        WKLog("Frame Grabber: could not attach texture to framebuffer (status 0x%x)", status);
        return false;
    }
    return true;
}

void WKGrabber::beforeRender(WKTexture2D* texture) {
    (void)texture;
    // What was drawn so far belongs to the framebuffer being left: the bind
    // draws it there first.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    wkGLClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    wkGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WKGrabber::afterRender(WKTexture2D* texture) {
    (void)texture;
    // What was drawn so far (plain sprites inside the grid's node among it)
    // belongs to the grid's texture: the bind draws it there first.
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    wkGLClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

}  // namespace wick
