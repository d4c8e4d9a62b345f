/*
 * Implements a reference-counted holder of a sprite frame, a delay and optional user data. The
 * factories return autoreleased objects, initWithSpriteFrame fills one through the setters, the
 * setters keep the retain counts, and the destructor gives back what they retained.
 */
#include "engine/sprites/WKAnimationFrame.h"

#include "engine/actions/WKActionCopy.h"
#include "engine/base/WKDictionary.h"
#include "engine/sprites/WKSpriteFrame.h"

namespace wick {

WKAnimationFrame::WKAnimationFrame() : m_pSpriteFrame(nullptr), m_fDelayUnits(0.0f), m_pUserInfo(nullptr) {}

WKAnimationFrame::~WKAnimationFrame() {
    WK_SAFE_RELEASE(m_pSpriteFrame);
    WK_SAFE_RELEASE(m_pUserInfo);
}

WKAnimationFrame* WKAnimationFrame::create() {
    WKAnimationFrame* frame = new WKAnimationFrame();
    frame->autorelease();
    return frame;
}

WKAnimationFrame* WKAnimationFrame::createWithSpriteFrame(WKSpriteFrame* spriteFrame, float delayUnits,
                                                          WKDictionary* userInfo) {
    WKAnimationFrame* frame = new WKAnimationFrame();
    // Init fails only for a null sprite frame. The object is not yet in the autorelease pool then,
    // so it can be deleted directly.
    if (frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

bool WKAnimationFrame::initWithSpriteFrame(WKSpriteFrame* spriteFrame, float delayUnits, WKDictionary* userInfo) {
    if (!spriteFrame) {
        return false;
    }
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

WKObject* WKAnimationFrame::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKAnimationFrame> into(pZone);
    WKAnimationFrame* copy = into.object();
    if (m_pSpriteFrame) {
        // The copy comes with a reference of its own and the setter adds another; autorelease
        // gives back the first, which leaves the new frame as the lasting owner.
        copy->setSpriteFrame(static_cast<WKSpriteFrame*>(m_pSpriteFrame->copy()->autorelease()));
    }
    copy->setDelayUnits(m_fDelayUnits);
    if (m_pUserInfo) {
        copy->setUserInfo(static_cast<WKDictionary*>(m_pUserInfo->copy()->autorelease()));
    }
    return copy;
}

WKSpriteFrame* WKAnimationFrame::getSpriteFrame() { return m_pSpriteFrame; }

void WKAnimationFrame::setSpriteFrame(WKSpriteFrame* spriteFrame) {
    if (spriteFrame != m_pSpriteFrame) {
        // Retained before the old one is released, in case the old object holds the last reference
        // to the new one.
        WK_SAFE_RETAIN(spriteFrame);
        WK_SAFE_RELEASE(m_pSpriteFrame);
        m_pSpriteFrame = spriteFrame;
    }
}

float WKAnimationFrame::getDelayUnits() { return m_fDelayUnits; }
void WKAnimationFrame::setDelayUnits(float delayUnits) { m_fDelayUnits = delayUnits; }

WKDictionary* WKAnimationFrame::getUserInfo() { return m_pUserInfo; }

void WKAnimationFrame::setUserInfo(WKDictionary* userInfo) {
    if (userInfo != m_pUserInfo) {
        WK_SAFE_RETAIN(userInfo);
        WK_SAFE_RELEASE(m_pUserInfo);
        m_pUserInfo = userInfo;
    }
}

}  // namespace wick
