/*
 * Defines the shared s_current pointer, null until something sets it.
 */
#include "engine/platform/host/HostGamepadControl.h"

namespace wick {

HostGamepadControl* HostGamepadControl::s_current = nullptr;

}  // namespace wick
