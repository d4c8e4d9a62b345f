/*
 * Holds the process-wide host pointer without owning it: replacing a host deletes nothing.
 */
#include "engine/platform/WKInputHost.h"

namespace wick {

namespace {

WKInputHost* s_shared = nullptr;

}  // namespace

WKInputHost* WKInputHost::shared() { return s_shared; }

void WKInputHost::setShared(WKInputHost* host) { s_shared = host; }

}  // namespace wick
