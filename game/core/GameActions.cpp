#include "game/core/GameActions.h"

const wick::WKInputActions& GameActions::shared() {
    // Never deleted: a delegate interface's destructor reaches the input
    // dispatchers' registry, which may be gone at exit.
    static wick::WKInputActions* s_actions = new wick::WKInputActions();
    if (s_actions->actionNames().empty()) {
        s_actions->load();
    }
    return *s_actions;
}
