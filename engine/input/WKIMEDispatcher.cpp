/*
 * Keeps a list of the living input-method delegates and a pointer to the one attached to the
 * keyboard. Delegates enter the list in their base constructor and leave it in their base
 * destructor, so the list owns nothing. Typed text, deletions and caret moves go to the attached
 * delegate alone and are dropped when there is none, while keyboard notifications go to the whole
 * list. Attaching asks for consent before it changes anything, then updates the pointer ahead of
 * each callback.
 */
#include "engine/input/WKIMEDispatcher.h"

#include <algorithm>
#include <list>
#include <vector>

namespace wick {

WKIMEDelegate::WKIMEDelegate() {
    // The first delegate built creates the shared dispatcher. Its construction ends before the
    // delegate's does, so at exit it outlives even a delegate with static storage, whose
    // destructor still needs it.
    WKIMEDispatcher::sharedDispatcher()->addDelegate(this);
}

WKIMEDelegate::~WKIMEDelegate() {
    // The derived part is already gone at this point, so a virtual callback could not reach it;
    // removal therefore calls none.
    WKIMEDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool WKIMEDelegate::attachWithIME() {
    return WKIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool WKIMEDelegate::detachWithIME() {
    return WKIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

struct WKIMEDispatcher::Impl {
    // Newest registration first.
    std::list<WKIMEDelegate*> delegates;
    WKIMEDelegate* attached = nullptr;

    bool contains(WKIMEDelegate* d) const {
        return std::find(delegates.begin(), delegates.end(), d) != delegates.end();
    }
};

WKIMEDispatcher::WKIMEDispatcher() : m_pImpl(new Impl()) {}

WKIMEDispatcher::~WKIMEDispatcher() {
    delete m_pImpl;
    m_pImpl = nullptr;
}

WKIMEDispatcher* WKIMEDispatcher::sharedDispatcher() {
    static WKIMEDispatcher s_instance;
    return &s_instance;
}

void WKIMEDispatcher::addDelegate(WKIMEDelegate* pDelegate) {
    if (!m_pImpl || !pDelegate || m_pImpl->contains(pDelegate)) {
        return;
    }
    // At the front, so the newest delegate is the first to hear of a keyboard show or hide.
    m_pImpl->delegates.push_front(pDelegate);
}

void WKIMEDispatcher::removeDelegate(WKIMEDelegate* pDelegate) {
    if (!m_pImpl || !pDelegate || !m_pImpl->contains(pDelegate)) {
        return;
    }
    // Without this the next typed text would go to a destroyed object. The delegate is not asked
    // whether it can detach, as it is leaving in any case.
    if (m_pImpl->attached == pDelegate) {
        m_pImpl->attached = nullptr;
    }
    m_pImpl->delegates.remove(pDelegate);
}

bool WKIMEDispatcher::attachDelegateWithIME(WKIMEDelegate* pDelegate) {
    if (!m_pImpl || !pDelegate || !m_pImpl->contains(pDelegate)) {
        return false;
    }
    // This may be the arriving delegate itself: attaching it again takes the same path, and if it
    // agrees to both it gets didDetachWithIME and then didAttachWithIME.
    WKIMEDelegate* pLeaving = m_pImpl->attached;
    if (pLeaving) {
        // Both are asked while nothing has changed, so a refusal by either leaves the present
        // delegate attached. If the leaving one refuses, the arriving one is not asked.
        if (!pLeaving->canDetachWithIME() || !pDelegate->canAttachWithIME()) {
            return false;
        }
        m_pImpl->attached = nullptr;
        pLeaving->didDetachWithIME();
        // The leaving delegate's callback may have destroyed the arriving one.
        if (!m_pImpl->contains(pDelegate)) {
            return false;
        }
    } else if (!pDelegate->canAttachWithIME()) {
        return false;
    }
    m_pImpl->attached = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool WKIMEDispatcher::detachDelegateWithIME(WKIMEDelegate* pDelegate) {
    if (!m_pImpl || !pDelegate || m_pImpl->attached != pDelegate) {
        return false;
    }
    if (!pDelegate->canDetachWithIME()) {
        return false;
    }
    m_pImpl->attached = nullptr;
    pDelegate->didDetachWithIME();
    return true;
}

void WKIMEDispatcher::dispatchInsertText(const char* pText, int nLen) {
    // Keeps what insertText is promised: a text that is not null and a length of at least 1.
    if (!m_pImpl || !pText || nLen < 1 || !m_pImpl->attached) {
        return;
    }
    m_pImpl->attached->insertText(pText, nLen);
}

void WKIMEDispatcher::dispatchDeleteBackward() {
    if (m_pImpl && m_pImpl->attached) {
        m_pImpl->attached->deleteBackward();
    }
}

void WKIMEDispatcher::dispatchMoveCaret(int step) {
    if (m_pImpl && m_pImpl->attached) {
        m_pImpl->attached->moveCaret(step);
    }
}

void WKIMEDispatcher::dispatchExtendSelection(int step) {
    if (m_pImpl && m_pImpl->attached) {
        m_pImpl->attached->extendSelection(step);
    }
}

// The handler points to a virtual member, so the call reaches a derived class's override. All
// delegates get the same info object, and a change made by one is seen by those after it.
void WKIMEDispatcher::dispatchKeyboard(KeyboardHandler handler, WKIMEKeyboardNotificationInfo& info) {
    if (!m_pImpl) {
        return;
    }
    // A delegate may leave (or be destroyed) from inside its callback, or
    // make others leave: walk a copy and skip those gone before their turn.
    const std::vector<WKIMEDelegate*> snapshot(m_pImpl->delegates.begin(), m_pImpl->delegates.end());
    for (WKIMEDelegate* d : snapshot) {
        // The search compares addresses only, so a pointer left over in the copy is not followed.
        // A delegate registered during the walk is not in the copy.
        if (m_pImpl->contains(d)) {
            (d->*handler)(info);
        }
    }
}

void WKIMEDispatcher::dispatchKeyboardWillShow(WKIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&WKIMEDelegate::keyboardWillShow, info);
}

void WKIMEDispatcher::dispatchKeyboardDidShow(WKIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&WKIMEDelegate::keyboardDidShow, info);
}

void WKIMEDispatcher::dispatchKeyboardWillHide(WKIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&WKIMEDelegate::keyboardWillHide, info);
}

void WKIMEDispatcher::dispatchKeyboardDidHide(WKIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&WKIMEDelegate::keyboardDidHide, info);
}

bool WKIMEDispatcher::isRegistered(WKIMEDelegate* pDelegate) const {
    return m_pImpl && pDelegate && m_pImpl->contains(pDelegate);
}

WKIMEDelegate* WKIMEDispatcher::getAttachedDelegate() const {
    return m_pImpl ? m_pImpl->attached : nullptr;
}

unsigned int WKIMEDispatcher::getDelegateCount() const {
    return m_pImpl ? static_cast<unsigned int>(m_pImpl->delegates.size()) : 0u;
}

}  // namespace wick
