#include "engine/input/WKKeypadDelegate.h"

#include "engine/input/WKKeypadDispatcher.h"

namespace wick {

WKKeypadDelegate::~WKKeypadDelegate() { WKKeypadDispatcher::forgetEverywhere(this); }

}  // namespace wick
