/*
 * Defines the shared per-frame drawing counters, which start at zero.
 */
#include "engine/base/WKDrawCounter.h"

namespace wick {

unsigned int g_uNumberOfDraws = 0;
WKDrawWork g_wkDrawWork = {0, 0, 0, 0, 0};

}  // namespace wick
