#include "engine/base/WKDrawCounter.h"

namespace wick {

unsigned int g_uNumberOfDraws = 0;

}  // namespace wick
