/*
 * Keeps one pointer to the current application object, set by the constructor and cleared by the
 * destructor.
 */
#include "engine/platform/WKApplicationProtocol.h"

namespace wick {

namespace {

WKApplicationProtocol* s_pCurrentApplication = nullptr;

}  // namespace

WKApplicationProtocol::WKApplicationProtocol() {
    s_pCurrentApplication = this;
}

WKApplicationProtocol::~WKApplicationProtocol() {
    // An older object destroyed after a newer one was made must not clear the newer one's entry.
    if (s_pCurrentApplication == this) {
        s_pCurrentApplication = nullptr;
    }
}

WKApplicationProtocol* WKApplicationProtocol::currentApplication() {
    return s_pCurrentApplication;
}

}  // namespace wick
