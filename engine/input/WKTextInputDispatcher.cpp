/*
 * Checks typed and composing text, passes it to the delegate list, and keeps the platform's text
 * input switched on just while that list has members. Adding, removing and delivering all end in
 * updateWanted, which compares the list with m_wanted and tells the host only about a change.
 */
#include "engine/input/WKTextInputDispatcher.h"

#include <string>

#include "engine/platform/WKInputHost.h"
#include "engine/support/wkUTF8.h"

namespace wick {

namespace {

// Empty text passes when the pointer is not NULL. The checker takes the address of its pointer,
// hence the local p.
bool isUTF8(const char* text, int length) {
    if (!text || length < 0) {
        return false;
    }
    const UTF8* p = reinterpret_cast<const UTF8*>(text);
    return isLegalUTF8String(&p, p + length);
}

bool hasControl(const char* text, int length) {
    for (int i = 0; i < length; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and count as below 0x20:
        // "é" is 0xC3 0xA9 and would be refused.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

WKTextInputDispatcher::~WKTextInputDispatcher() {
    if (m_wanted) {
        if (WKInputHost* host = WKInputHost::shared()) {
            host->setTextInputWanted(false);
        }
    }
}

void WKTextInputDispatcher::addDelegate(WKTextInputDelegate* pDelegate) {
    m_delegates.add(pDelegate, 0, false);
    updateWanted();
}

void WKTextInputDispatcher::removeDelegate(WKTextInputDelegate* pDelegate) {
    m_delegates.remove(pDelegate);
    updateWanted();
}

bool WKTextInputDispatcher::dispatchText(const char* utf8, int length) {
    // isUTF8 has to come before hasControl, since it rules out NULL and a negative length.
    if (!m_dispatchEvents || !isUTF8(utf8, length) || length == 0 || hasControl(utf8, length)) {
        return false;
    }
    // NUL-terminated for the delegates, whatever the caller handed in.
    const std::string text(utf8, static_cast<size_t>(length));
    m_delegates.deliver([&text](WKTextInputDelegate* d) { d->textEntered(text.c_str()); },
                        [](WKTextInputDelegate*) { return false; });
    updateWanted();
    return true;
}

bool WKTextInputDispatcher::dispatchComposition(const char* utf8, int length) {
    // Empty text is let through here, as it ends a composition, but it still needs a non-NULL
    // pointer.
    if (!m_dispatchEvents || !isUTF8(utf8, length)) {
        return false;
    }
    const std::string text(utf8, static_cast<size_t>(length));
    m_delegates.deliver([&text](WKTextInputDelegate* d) { d->textComposing(text.c_str()); },
                        [](WKTextInputDelegate*) { return false; });
    updateWanted();
    return true;
}

void WKTextInputDispatcher::updateWanted() {
    // Changes asked from inside a delivery apply when it ends: the count is
    // right only then, and the call after the delivery looks again.
    const bool wanted = m_delegates.count() > 0;
    if (wanted == m_wanted) {
        return;
    }
    m_wanted = wanted;
    if (WKInputHost* host = WKInputHost::shared()) {
        host->setTextInputWanted(wanted);
    }
}

}  // namespace wick
