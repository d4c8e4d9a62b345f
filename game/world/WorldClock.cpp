/*
 * Keeps one process-wide action manager, which install swaps and follow hands to nodes.
 */
#include "game/world/WorldClock.h"

#include "engine/actions/WKActionManager.h"
#include "engine/nodes/WKNode.h"

namespace {

wick::WKActionManager* s_actions = nullptr;

}  // namespace

void WorldClock::install(wick::WKActionManager* actions) {
    if (actions == s_actions) {
        return;
    }
    // The new manager is retained and stored before the old one is released, so s_actions never
    // points at a manager already let go.
    if (actions) {
        actions->retain();
    }
    wick::WKActionManager* previous = s_actions;
    s_actions = actions;
    if (previous) {
        previous->release();
    }
}

wick::WKActionManager* WorldClock::actions() {
    return s_actions;
}

void WorldClock::follow(wick::WKNode* node) {
    if (node && s_actions) {
        node->setActionManager(s_actions);
    }
}
