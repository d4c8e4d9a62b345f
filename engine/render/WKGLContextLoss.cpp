#include "engine/render/WKGLContextLoss.h"

#include "engine/base/WKLog.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKAtlasPage.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

bool WKGLContextLoss::s_lost = false;
bool WKGLContextLoss::s_pending = false;
unsigned int WKGLContextLoss::s_lostGeneration = 0;
bool WKGLContextLoss::s_keepPixels = false;
unsigned int WKGLContextLoss::s_restored = 0;

void WKGLContextLoss::contextLost() {
    if (s_lost) {
        return;
    }
    s_lost = true;
    // Asks the record only, no GL: the context is gone already.
    s_lostGeneration = wkGLStateCacheGeneration();
    WKLog("GL context lost: nothing is drawn until it is back");
}

void WKGLContextLoss::contextRestored() {
    if (!s_lost) {
        return;
    }
    s_lost = false;
    s_pending = true;
    ++s_restored;
}

bool WKGLContextLoss::makeObjectsAgain() {
    if (!s_pending || s_lost) {
        return false;
    }
    s_pending = false;
    // Every name the engine holds is of the generation that went with the
    // context: forgotten, never deleted (a name may mean a new object now).
    wkGLInvalidateStateCache();
    // Textures first, while the pages still name the lost generation (which
    // tells the pictures in them); then the pages, each writing its
    // pictures into its new texture.
    unsigned int empty = 0;
    const unsigned int made = WKTexture2D::makeTexturesAgain(s_lostGeneration, &empty);
    WKAtlasPage::makePagesAgain(s_lostGeneration);
    if (empty > 0) {
        WKLog("GL context back: %u textures made again, %u of them empty (no pixels kept for them)", made, empty);
    } else {
        WKLog("GL context back: %u textures made again", made);
    }
    return true;
}

}  // namespace wick
