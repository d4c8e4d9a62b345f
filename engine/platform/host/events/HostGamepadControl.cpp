/*
 * Defines the one shared control pointer, null until setCurrent installs a control.
 */
#include "engine/platform/host/events/HostGamepadControl.h"

namespace wick {

HostGamepadControl* HostGamepadControl::s_current = nullptr;

}  // namespace wick
