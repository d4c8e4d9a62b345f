/*
 * The destructor is defined here, keeping WKInputDelegateList out of the delegate's header.
 */
#include "engine/input/WKKeypadDelegate.h"

#include "engine/input/WKInputDelegateList.h"

namespace wick {

WKKeypadDelegate::~WKKeypadDelegate() { WKInputDelegateList<WKKeypadDelegate>::forgetEverywhere(this); }

}  // namespace wick
