#include "engine/director/WKDirector.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/actions/WKActionManager.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKConfiguration.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKUserDefault.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKScheduler.h"
#include "engine/director/WKStatsOverlay.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/input/WKAccelerometer.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/labels/WKBMFontConfiguration.h"
#include "engine/labels/WKLabelAtlas.h"
#include "engine/nodes/WKLayer.h"
#include "engine/nodes/WKScene.h"
#include "engine/nodes/WKTransitionScene.h"
#include "engine/platform/WKApplicationProtocol.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/host/memory/HostMemory.h"
#include "engine/platform/host/time/HostClock.h"
#include "engine/render/WKGLContextLoss.h"
#include "engine/render/WKRenderTexture.h"
#include "engine/render/WKShaderCache.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/render/wkSavePicture.h"
#include "engine/sprites/WKAnimationCache.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

WKDisplayLinkDirector* s_SharedDirector = nullptr;
// Set when a frame changed the running scene: the director's one instance
// gives the freed memory back after that frame.
bool s_sceneChanged = false;

const unsigned int kStatsBufferSize = 10;
// The statistics panel, made when first shown and kept while the director lives.
WKStatsOverlay* s_statsOverlay = nullptr;
bool s_showsFrameStats = false;
// The interval of a paused director: frames keep coming, slowly.
const double kPausedAnimationInterval = 0.25;

// Never writes past the statistics buffer: longer results are cut.
void formatStat(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void formatStat(char* buffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kStatsBufferSize, format, args);
    va_end(args);
}

// The statistics digits image: a 256 x 32 RGBA image whose first twelve
// cells of 12 x 32 pixels hold '.', '/' and '0' to '9' in white with a dark,
// half-transparent outline; everything else is transparent.
const char* const kStatsImageKey = "wk_fps_images";
const int kStatsImageWide = 256;
const int kStatsImageHigh = 32;
const int kStatsCellWide = 12;
const int kStatsCellHigh = 32;
const unsigned int kStatsFirstChar = '.';
// Where the labels stand, in units of the design height over 320.
const float kStatsLineStep = 17.0f;
const float kStatsDesignHeight = 320.0f;

// Each glyph on a 5 x 7 grid, rows from the top, bit 4 the left column.
const unsigned char kStatsGlyphs[12][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x01, 0x02, 0x02, 0x04, 0x08, 0x08, 0x10},  // /
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
// A grid dot is 2 x 2 pixels. The glyph (10 x 14) and its one-pixel outline
// fill the bottom 16 rows of the cell, so labels stacked 17 cell-units
// apart never overlap.
const int kStatsDot = 2;
const int kStatsGlyphLeft = 1;
const int kStatsGlyphTop = kStatsCellHigh - 1 - 7 * kStatsDot;
const unsigned char kStatsOutlineAlpha = 160;

bool statsGlyphCovers(int glyph, int x, int y) {
    const int gx = x - kStatsGlyphLeft;
    const int gy = y - kStatsGlyphTop;
    if (gx < 0 || gy < 0 || gx >= 5 * kStatsDot || gy >= 7 * kStatsDot) {
        return false;
    }
    return (kStatsGlyphs[glyph][gy / kStatsDot] >> (4 - gx / kStatsDot)) & 1;
}

// Straight (not premultiplied) RGBA, rows from the top.
std::vector<unsigned char> makeStatsDigitsImage() {
    std::vector<unsigned char> pixels(static_cast<size_t>(kStatsImageWide) * kStatsImageHigh * 4, 0);
    for (int glyph = 0; glyph < 12; ++glyph) {
        for (int y = 0; y < kStatsCellHigh; ++y) {
            for (int x = 0; x < kStatsCellWide; ++x) {
                bool fill = statsGlyphCovers(glyph, x, y);
                bool edge = false;
                for (int dy = -1; dy <= 1 && !fill && !edge; ++dy) {
                    for (int dx = -1; dx <= 1 && !edge; ++dx) {
                        edge = statsGlyphCovers(glyph, x + dx, y + dy);
                    }
                }
                if (!fill && !edge) {
                    continue;
                }
                unsigned char* p = &pixels[(static_cast<size_t>(y) * kStatsImageWide + glyph * kStatsCellWide + x) * 4];
                const unsigned char shade = fill ? 255 : 0;
                p[0] = p[1] = p[2] = shade;
                p[3] = fill ? 255 : kStatsOutlineAlpha;
            }
        }
    }
    return pixels;
}

double hostNow() {
    return HostClock::current()->now();
}

// Transition scenes enter the incoming scene and exit the outgoing one
// themselves, so the director leaves those calls out around them.
bool isTransitionScene(WKScene* pScene) {
    return dynamic_cast<WKTransitionScene*>(pScene) != nullptr;
}

}  // namespace

WKDirector* WKDirector::sharedDirector() {
    if (!s_SharedDirector) {
        s_SharedDirector = new WKDisplayLinkDirector();
        s_SharedDirector->init();
    }
    return s_SharedDirector;
}

WKDirector::WKDirector()
    : m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_pTouchDispatcher(nullptr),
      m_pKeypadDispatcher(nullptr),
      m_pKeyboardDispatcher(nullptr),
      m_pGamepadDispatcher(nullptr),
      m_pMouseDispatcher(nullptr),
      m_pTextInputDispatcher(nullptr),
      m_pAccelerometer(nullptr),
      m_fDeltaTime(0.0f),
      m_bPurgeDirectorInNextLoop(false),
      m_pobOpenGLView(nullptr),
      m_dAnimationInterval(0.0),
      m_dOldAnimationInterval(0.0),
      m_bDisplayStats(false),
      m_fAccumDt(0.0f),
      m_fFrameRate(0.0f),
      m_pFPSLabel(nullptr),
      m_pSPFLabel(nullptr),
      m_pDrawsLabel(nullptr),
      m_bPaused(false),
      m_uTotalFrames(0),
      m_uFrames(0),
      m_fSecondsPerFrame(0.0f),
      m_pRunningScene(nullptr),
      m_pNextScene(nullptr),
      m_bSendCleanupToScene(false),
      m_pobScenesStack(nullptr),
      m_dLastUpdate(0.0),
      m_eProjection(kWKDirectorProjection2D),
      m_obWinSizeInPoints(),
      m_fContentScaleFactor(1.0f),
      m_pszFPS(nullptr) {}

bool WKDirector::init() {
    WKConfiguration* conf = WKConfiguration::sharedConfiguration();
    m_dAnimationInterval = 1.0 / conf->getNumber("wick.fps", 60);
    m_dOldAnimationInterval = m_dAnimationInterval;
    m_bDisplayStats = conf->getBool("wick.display_fps", false);
    const char* projection = conf->getCString("wick.gl.projection", "3d");
    if (strcmp(projection, "3d") == 0) {
        m_eProjection = kWKDirectorProjection3D;
    } else if (strcmp(projection, "2d") == 0) {
        m_eProjection = kWKDirectorProjection2D;
    } else if (strcmp(projection, "custom") == 0) {
        m_eProjection = kWKDirectorProjectionCustom;
    }
    const char* pngFormat = conf->getCString("wick.texture.pixel_format_for_png", "rgba8888");
    if (strcmp(pngFormat, "rgba8888") == 0) {
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA8888);
    } else if (strcmp(pngFormat, "rgba4444") == 0) {
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA4444);
    } else if (strcmp(pngFormat, "rgba5551") == 0) {
        WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGB5A1);
    }
    WKTexture2D::setPVRImagesHavePremultipliedAlpha(
        conf->getBool("wick.texture.pvrv2_has_alpha_premultiplied", false));

    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack = new WKArray();
    m_pobScenesStack->initWithCapacity(1);

    m_pFPSLabel = m_pSPFLabel = m_pDrawsLabel = nullptr;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_uTotalFrames = m_uFrames = 0;
    m_pszFPS = new char[kStatsBufferSize];
    memset(m_pszFPS, 0, kStatsBufferSize);
    // Measured from now, so that a first frame without startAnimation does
    // not see the whole age of the clock as its delta.
    m_dLastUpdate = hostNow();
    m_bPaused = false;
    m_bPurgeDirectorInNextLoop = false;
    m_obWinSizeInPoints = WKSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new WKScheduler();
    m_pActionManager = new WKActionManager();
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kWKPrioritySystem, false);

    m_pTouchDispatcher = new WKTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new WKKeypadDispatcher();
    m_pKeyboardDispatcher = new WKKeyboardDispatcher();
    m_pGamepadDispatcher = new WKGamepadDispatcher();
    m_pMouseDispatcher = new WKMouseDispatcher();
    m_pTextInputDispatcher = new WKTextInputDispatcher();
    m_pAccelerometer = new WKAccelerometer();

    WKPoolManager::sharedPoolManager()->push();
    return true;
}

WKDirector::~WKDirector() {
    WK_SAFE_RELEASE(m_pFPSLabel);
    WK_SAFE_RELEASE(m_pSPFLabel);
    WK_SAFE_RELEASE(m_pDrawsLabel);
    WK_SAFE_RELEASE(m_pRunningScene);
    WK_SAFE_RELEASE(m_pobScenesStack);
    WK_SAFE_RELEASE(m_pScheduler);
    WK_SAFE_RELEASE(m_pActionManager);
    WK_SAFE_RELEASE(m_pTouchDispatcher);
    WK_SAFE_RELEASE(m_pKeypadDispatcher);
    WK_SAFE_RELEASE(m_pKeyboardDispatcher);
    WK_SAFE_RELEASE(m_pGamepadDispatcher);
    WK_SAFE_RELEASE(m_pMouseDispatcher);
    WK_SAFE_RELEASE(m_pTextInputDispatcher);
    delete m_pAccelerometer;
    m_pAccelerometer = nullptr;

    WKPoolManager::sharedPoolManager()->pop();
    WKPoolManager::purgePoolManager();

    delete[] m_pszFPS;
    m_pszFPS = nullptr;
    if (s_SharedDirector == this) {
        s_SharedDirector = nullptr;
    }
}

long WKDirector::getClassTypeInfo() {
    static const long s_typeId = static_cast<long>(wkTypeNameHash("N4wick10WKDirectorE"));
    return s_typeId;
}

WKScheduler* WKDirector::getScheduler() {
    return m_pScheduler;
}

void WKDirector::setScheduler(WKScheduler* pScheduler) {
    if (m_pScheduler != pScheduler) {
        WK_SAFE_RETAIN(pScheduler);
        WK_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = pScheduler;
    }
}

WKActionManager* WKDirector::getActionManager() {
    return m_pActionManager;
}

void WKDirector::setActionManager(WKActionManager* pActionManager) {
    if (m_pActionManager != pActionManager) {
        WK_SAFE_RETAIN(pActionManager);
        WK_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = pActionManager;
    }
}

WKTouchDispatcher* WKDirector::getTouchDispatcher() {
    return m_pTouchDispatcher;
}

WKKeypadDispatcher* WKDirector::getKeypadDispatcher() {
    return m_pKeypadDispatcher;
}

WKKeyboardDispatcher* WKDirector::getKeyboardDispatcher() { return m_pKeyboardDispatcher; }

WKGamepadDispatcher* WKDirector::getGamepadDispatcher() { return m_pGamepadDispatcher; }

WKMouseDispatcher* WKDirector::getMouseDispatcher() { return m_pMouseDispatcher; }

WKTextInputDispatcher* WKDirector::getTextInputDispatcher() { return m_pTextInputDispatcher; }

WKAccelerometer* WKDirector::getAccelerometer() {
    return m_pAccelerometer;
}

void WKDirector::setFixedStep(float seconds) {
    m_pScheduler->setFixedStep(seconds);
}

float WKDirector::getFixedStep() {
    return m_pScheduler->getFixedStep();
}

float WKDirector::getFixedStepAlpha() {
    return m_pScheduler->getFixedStepAlpha();
}

float WKDirector::getDeltaTime() {
    return m_fDeltaTime;
}

unsigned int WKDirector::getSceneCount() {
    return m_pobScenesStack ? m_pobScenesStack->count() : 0;
}

WKScene* WKDirector::getSceneAt(unsigned int index) {
    return index < getSceneCount() ? static_cast<WKScene*>(m_pobScenesStack->objectAtIndex(index)) : nullptr;
}

void WKDirector::setOpenGLView(WKEGLViewProtocol* pobOpenGLView) {
    if (m_pobOpenGLView == pobOpenGLView) {
        return;
    }
    if (!pobOpenGLView) {
        WKLog("setOpenGLView: the view must not be NULL");
        return;
    }
    WKConfiguration::sharedConfiguration()->gatherGPUInfo();
    delete m_pobOpenGLView;
    m_pobOpenGLView = pobOpenGLView;
    m_obWinSizeInPoints = m_pobOpenGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    if (m_pTouchDispatcher) {
        m_pobOpenGLView->setTouchDelegate(m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

WKSize WKDirector::getWinSize() {
    return m_obWinSizeInPoints;
}

float WKDirector::getPixelsPerPoint() {
    const float pixels = m_pobOpenGLView ? m_pobOpenGLView->pixelsPerPoint() : 1.0f;
    return pixels > 0.0f ? pixels : 1.0f;
}

WKSize WKDirector::getWinSizeInPixels() {
    return WKSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

void WKDirector::setGLDefaultValues() {
    wkGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    wkGLSetCapability(GL_DEPTH_TEST, false);
    setProjection(m_eProjection);
    wkGLClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void WKDirector::setProjection(wkDirectorProjection kProjection) {
    // Sprites drawn so far keep the viewport and projection they were drawn
    // in without a flush here: the view's viewport call draws them first, and
    // a run keeps the projection it began under (a sprite under another one
    // starts a run of its own).
    const WKSize size = m_obWinSizeInPoints;

    if (m_pobOpenGLView) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, size.width, size.height);
    }

    switch (kProjection) {
        case kWKDirectorProjection2D: {
            wmGLMatrixMode(WM_GL_PROJECTION);
            wmGLLoadIdentity();
            wmMat4 orthoMatrix;
            wmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1024, 1024);
            wmGLMultMatrix(&orthoMatrix);
            wmGLMatrixMode(WM_GL_MODELVIEW);
            wmGLLoadIdentity();
            break;
        }
        case kWKDirectorProjection3D: {
            const float zeye = size.height / 1.1566f;
            wmMat4 matrixPerspective;
            wmMat4 matrixLookup;
            wmGLMatrixMode(WM_GL_PROJECTION);
            wmGLLoadIdentity();
            // A zero-sized window has no perspective; the identity stays.
            if (wmMat4PerspectiveProjection(&matrixPerspective, 60, size.width / size.height, 0.1f, zeye * 2)) {
                wmGLMultMatrix(&matrixPerspective);
            }
            wmGLMatrixMode(WM_GL_MODELVIEW);
            wmGLLoadIdentity();
            wmVec3 eye;
            wmVec3 center;
            wmVec3 up;
            wmVec3Fill(&eye, size.width / 2, size.height / 2, zeye);
            wmVec3Fill(&center, size.width / 2, size.height / 2, 0.0f);
            wmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            wmMat4LookAt(&matrixLookup, &eye, &center, &up);
            wmGLMultMatrix(&matrixLookup);
            break;
        }
        case kWKDirectorProjectionCustom:
            break;
        default:
            WKLog("Unknown projection %d", static_cast<int>(kProjection));
            return;
    }

    m_eProjection = kProjection;
    m_projectionMade.clear();
    if (kProjection != kWKDirectorProjectionCustom) {
        wmMat4 transform;
        currentTransform(&transform);
        m_projectionMade.assign(transform.mat, transform.mat + 16);
    }
    wkSetProjectionMatrixDirty();
}

void WKDirector::currentTransform(wmMat4* transform) {
    wmMat4 projection;
    wmMat4 modelview;
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelview);
    wmMat4Multiply(transform, &projection, &modelview);
}

WKPoint WKDirector::convertPointerToGL(const WKPoint& uiPoint) {
    const WKSize size = m_obWinSizeInPoints;
    if (!m_projectionMade.empty() && size.width != 0.0f && size.height != 0.0f) {
        wmMat4 transform;
        currentTransform(&transform);
        if (std::equal(m_projectionMade.begin(), m_projectionMade.end(), transform.mat)) {
            // The camera looks straight at the design area, which fills the
            // viewport: the point under a pixel is the design point there.
            return WKPoint(uiPoint.x, size.height - uiPoint.y);
        }
    }
    return convertToGL(uiPoint);
}

WKPoint WKDirector::convertToGL(const WKPoint& uiPoint) {
    const WKSize glSize = m_obWinSizeInPoints;
    if (glSize.width == 0.0f || glSize.height == 0.0f) {
        WKLog("convertToGL needs a window size (no view attached)");
        return WKPointZero;
    }

    wmMat4 transform;
    wmMat4 transformInv;
    currentTransform(&transform);
    if (!wmMat4Inverse(&transformInv, &transform)) {
        WKLog("convertToGL: the projection cannot be inverted");
        return WKPointZero;
    }

    // The clip-space depth of the model-view origin.
    const float zClip = transform.mat[14] / transform.mat[15];
    wmVec3 clipCoord;
    wmVec3Fill(&clipCoord, 2.0f * uiPoint.x / glSize.width - 1.0f, 1.0f - 2.0f * uiPoint.y / glSize.height, zClip);
    wmVec3 glCoord;
    wmVec3TransformCoord(&glCoord, &clipCoord, &transformInv);
    return WKPoint(glCoord.x, glCoord.y);
}

void WKDirector::runWithScene(WKScene* pScene) {
    if (!pScene) {
        WKLog("runWithScene: the scene must not be NULL");
        return;
    }
    if (m_pobScenesStack->count() > 0) {
        // Pushed on a stack that holds a scene, it would leave the running
        // scene neither ended nor cleaned up: replaced instead, and said.
        WKLog("runWithScene: a scene runs already; it is replaced (replaceScene does so, pushScene keeps it "
              "beneath)");
        replaceScene(pScene);
        return;
    }
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(pScene);
    m_pNextScene = pScene;
    startAnimation();
}

void WKDirector::replaceScene(WKScene* pScene) {
    if (!pScene) {
        WKLog("replaceScene: the scene must not be NULL");
        return;
    }
    const unsigned int index = m_pobScenesStack->count();
    if (index == 0) {
        WKLog("replaceScene: no scene is running (use runWithScene first)");
        return;
    }
    m_bSendCleanupToScene = true;
    m_pobScenesStack->replaceObjectAtIndex(index - 1, pScene);
    m_pNextScene = pScene;
}

void WKDirector::setNextScene() {
    const bool runningIsTransition = isTransitionScene(m_pRunningScene);
    const bool newIsTransition = isTransitionScene(m_pNextScene);

    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }
    WK_SAFE_RELEASE(m_pRunningScene);

    m_pRunningScene = m_pNextScene;
    m_pNextScene->retain();
    m_pNextScene = nullptr;
    s_sceneChanged = true;

    if (!runningIsTransition && m_pRunningScene) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void WKDirector::pause() {
    if (m_bPaused) {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
}

void WKDirector::resume() {
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    m_dLastUpdate = hostNow();
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

void WKDirector::calculateDeltaTime() {
    const double now = hostNow();
    const float dt = static_cast<float>(now - m_dLastUpdate);
    // Also catches a clock that went backwards (and NaN).
    m_fDeltaTime = dt > 0.0f ? dt : 0.0f;
    m_dLastUpdate = now;
}

void WKDirector::drawScene() {
    // A frame not begun by the frame loop (a test's, a host's own) is
    // begun and ended here.
    const bool ownFrame = WKFrameStats::beginFrame();
    if (m_pKeyboardDispatcher) {
        m_pKeyboardDispatcher->beginFrame();
    }
    if (m_pGamepadDispatcher) {
        m_pGamepadDispatcher->beginFrame();
    }
    if (m_pMouseDispatcher) {
        m_pMouseDispatcher->beginFrame();
    }
    calculateDeltaTime();
    WKLayer::nameUnenteredInputLayers(m_fDeltaTime);
    WKFrameStats::markPhase(kWKFramePhaseInput);
    // Files changed on disk first: the frame's fixed steps and updates
    // then all work on the new data.
    WKResourceWatcher::takeChangesIfWatching();
    WKFrameStats::markPhase(kWKFramePhaseWatch);

    if (!m_bPaused) {
        // The scheduler marks the end of the fixed steps.
        m_pScheduler->update(m_fDeltaTime);
    }
    WKFrameStats::markPhase(kWKFramePhaseUpdate);

    // Stencil is cleared with depth although nothing keeps it between frames
    // (a clipping layout sets its own bit before it tests it): the two share
    // one buffer, and clearing depth alone makes a software rasteriser read
    // and rewrite every pixel of it to keep the stencil bits, a tenth of the
    // frame's raster work.
    // Under the pixel-perfect policy the scene goes into the design texture
    // (when GL could make it; else straight to the frame, as under any other).
    WKRenderTexture* design = pixelPerfectTexture();
    if (design && !design->begin()) {
        design = nullptr;
    }
    wkGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (m_pNextScene) {
        setNextScene();
    }

    wmGLPushMatrix();
    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    // The scene's last sprites are drawn before the statistics count the
    // frame's draws and before the frame is shown.
    wkGLFlushPendingDraws();
    WKFrameStats::takeDrawing();
    WKFrameStats::beginUncountedGL();
    if (m_bDisplayStats) {
        showStats();
    }
    wkGLFlushPendingDraws();
    WKFrameStats::endUncountedGL();
    wmGLPopMatrix();
    if (design) {
        // A render texture the scene left begun would keep the design's end
        // from taking the picture to the frame.
        WKRenderTexture::endBegunAbove(design);
        design->end();
        showPixelPerfect(design);
    }
    drawStatsOverlay();
    WKFrameStats::markPhase(kWKFramePhaseDraw);

    m_uTotalFrames++;
    // Fixed updates made from here to the next frame's steps owe nothing.
    m_pScheduler->frameEnded();

    presentFrame();
    WKFrameStats::markPhase(kWKFramePhasePresent);

    if (m_bDisplayStats) {
        const float spf = static_cast<float>(hostNow() - m_dLastUpdate);
        m_fSecondsPerFrame = spf > 0.0f ? spf : 0.0f;
    }
    if (ownFrame) {
        WKFrameStats::endFrame(m_uTotalFrames);
    }
}

WKRenderTexture* WKDirector::pixelPerfectTexture() {
    if (!m_pobOpenGLView || m_pobOpenGLView->getResolutionPolicy() != kResolutionPixelPerfect) {
        WK_SAFE_RELEASE_NULL(m_pPixelPerfectTexture);
        return nullptr;
    }
    const int wide = static_cast<int>(m_obWinSizeInPoints.width);
    const int high = static_cast<int>(m_obWinSizeInPoints.height);
    const float scale = m_fContentScaleFactor;
    if (m_pPixelPerfectTexture && m_pPixelPerfectTexture->getPixelsWide() == static_cast<int>(wide * scale) &&
        m_pPixelPerfectTexture->getPixelsHigh() == static_cast<int>(high * scale)) {
        return m_pPixelPerfectTexture;
    }
    WK_SAFE_RELEASE_NULL(m_pPixelPerfectTexture);
    // A size GL refused once is not asked for again at every frame.
    if (m_obPixelPerfectRefused.equals(WKSize(static_cast<float>(wide), static_cast<float>(high)))) {
        return nullptr;
    }
    // The scene gets the buffers the frame has: a stencil (and depth) for
    // clipping layouts only where the frame has one.
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    m_pPixelPerfectTexture = WKRenderTexture::create(wide, high, kWKTexture2DPixelFormat_RGBA8888, stencilBits > 0);
    WK_SAFE_RETAIN(m_pPixelPerfectTexture);
    if (!m_pPixelPerfectTexture) {
        m_obPixelPerfectRefused = WKSize(static_cast<float>(wide), static_cast<float>(high));
        WKLog("WKDirector: pixel-perfect: no %d x %d design texture could be made (see the line before): the scene "
              "is drawn straight to the frame, scaled without whole pixels",
              wide, high);
    }
    return m_pPixelPerfectTexture;
}

void WKDirector::showPixelPerfect(WKRenderTexture* design) {
    const WKRect shown = m_pobOpenGLView->getViewPortRect();
    GLfloat oldClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldClear);
    GLint oldViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    wkGLClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    wkGLClear(GL_COLOR_BUFFER_BIT);
    wkGLClearColor(oldClear[0], oldClear[1], oldClear[2], oldClear[3]);
    wkGLViewport(static_cast<GLint>(shown.origin.x), static_cast<GLint>(shown.origin.y),
                 static_cast<GLsizei>(shown.size.width), static_cast<GLsizei>(shown.size.height));

    // One design point to the viewport's factor of pixels: each texel of
    // the picture a solid square.
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    wmMat4 orthographic;
    wmMat4OrthographicProjection(&orthographic, 0.0f, m_obWinSizeInPoints.width, 0.0f, m_obWinSizeInPoints.height,
                                 -1.0f, 1.0f);
    wmGLMultMatrix(&orthographic);
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    wkSetProjectionMatrixDirty();
    design->setPosition(WKPoint(m_obWinSizeInPoints.width / 2, m_obWinSizeInPoints.height / 2));
    design->visit();
    wkGLFlushPendingDraws();
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPopMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPopMatrix();
    wkSetProjectionMatrixDirty();
    wkGLViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
}

void WKDirector::presentFrame() {
    // A render texture left begun would take every later frame too.
    WKRenderTexture::endBegunAbove(nullptr);
    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
}

WKFrameStatsReport WKDirector::getFrameStats() { return WKFrameStats::report(); }

void WKDirector::setShowsFrameStats(bool shows) { s_showsFrameStats = shows; }

bool WKDirector::isShowingFrameStats() { return s_showsFrameStats; }

void WKDirector::drawStatsOverlay() {
    if (!s_showsFrameStats) {
        return;
    }
    if (!s_statsOverlay) {
        s_statsOverlay = WKStatsOverlay::create();
        WK_SAFE_RETAIN(s_statsOverlay);
        if (!s_statsOverlay) {
            s_showsFrameStats = false;
            WKLog("WKDirector: the frame statistics panel could not be made: not shown");
            return;
        }
    }
    WKFrameStats::beginUncountedGL();
    s_statsOverlay->refresh();
    wmGLPushMatrix();
    s_statsOverlay->visit();
    wkGLFlushPendingDraws();
    wmGLPopMatrix();
    WKFrameStats::endUncountedGL();
}

void WKDirector::showStats() {
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;

    if (m_bDisplayStats && m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        if (m_fAccumDt > 0.5f) {
            formatStat(m_pszFPS, "%.3f", static_cast<double>(m_fSecondsPerFrame));
            m_pSPFLabel->setString(m_pszFPS);
            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;
            formatStat(m_pszFPS, "%.1f", static_cast<double>(m_fFrameRate));
            m_pFPSLabel->setString(m_pszFPS);
            // The scene's draws of this frame, taken before these labels drew.
            formatStat(m_pszFPS, "%4lu", static_cast<unsigned long>(WKFrameStats::drawsTaken()));
            m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
}

void WKDirector::createStatsLabel() {
    WKTextureCache* textureCache = WKTextureCache::sharedTextureCache();
    const bool hadLabels = m_pFPSLabel && m_pSPFLabel;
    WK_SAFE_RELEASE_NULL(m_pFPSLabel);
    WK_SAFE_RELEASE_NULL(m_pSPFLabel);
    WK_SAFE_RELEASE_NULL(m_pDrawsLabel);
    if (hadLabels) {
        textureCache->removeTextureForKey(kStatsImageKey);
        WKFileUtils::sharedFileUtils()->purgeCachedEntries();
    }

    const WKTexture2DPixelFormat currentFormat = WKTexture2D::getDefaultAlphaPixelFormat();
    WKTexture2D::setDefaultAlphaPixelFormat(kWKTexture2DPixelFormat_RGBA4444);

    WKTexture2D* texture = nullptr;
    WKImage* image = new WKImage();
    const std::vector<unsigned char> pixels = makeStatsDigitsImage();
    if (image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()), WKImage::kFmtRawData,
                                 kStatsImageWide, kStatsImageHigh, 8)) {
        texture = textureCache->addImageWithKey(image, kStatsImageKey);
    }
    image->release();

    // An image that did not decode or upload leaves the statistics without labels.
    if (texture && texture->getName() != 0) {
        const float factor = m_obWinSizeInPoints.height / kStatsDesignHeight;
        WKLabelAtlas** labels[3] = {&m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel};
        const char* texts[3] = {"00.0", "0.000", "000"};
        bool made = true;
        for (int i = 0; i < 3; ++i) {
            WKLabelAtlas* label = new WKLabelAtlas();
            label->setIgnoreContentScaleFactor(true);
            if (label->initWithStringTexture(texts[i], texture, kStatsCellWide, kStatsCellHigh, kStatsFirstChar)) {
                label->setScale(factor);
                *labels[i] = label;
            } else {
                label->release();
                made = false;
            }
        }
        if (made) {
            const WKPoint origin = m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : WKPointZero;
            m_pDrawsLabel->setPosition(origin + WKPoint(0.0f, 2.0f * kStatsLineStep * factor));
            m_pSPFLabel->setPosition(origin + WKPoint(0.0f, kStatsLineStep * factor));
            m_pFPSLabel->setPosition(origin);
        } else {
            WK_SAFE_RELEASE_NULL(m_pFPSLabel);
            WK_SAFE_RELEASE_NULL(m_pSPFLabel);
            WK_SAFE_RELEASE_NULL(m_pDrawsLabel);
        }
    }

    WKTexture2D::setDefaultAlphaPixelFormat(currentFormat);
}

void WKDirector::purgeDirector() {
    m_pScheduler->unscheduleAll();
    m_pTouchDispatcher->removeAllDelegates();

    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
    }
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();

    stopAnimation();

    WK_SAFE_RELEASE_NULL(m_pFPSLabel);
    WK_SAFE_RELEASE_NULL(m_pSPFLabel);
    WK_SAFE_RELEASE_NULL(m_pDrawsLabel);
    WK_SAFE_RELEASE_NULL(m_pPixelPerfectTexture);
    WK_SAFE_RELEASE_NULL(s_statsOverlay);

    purgeFntConfigurationCache();
    wkDrawFree();
    WKAnimationCache::purgeSharedAnimationCache();
    WKSpriteFrameCache::purgeSharedSpriteFrameCache();
    WKTextureCache::purgeSharedTextureCache();
    WKShaderCache::purgeSharedShaderCache();
    WKFileUtils::purgeFileUtils();
    WKConfiguration::purgeConfiguration();
    WKUserDefault::purgeSharedUserDefault();
    wkGLInvalidateStateCache();

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
    }
    m_pobOpenGLView = nullptr;

    release();
}

void WKDisplayLinkDirector::setAnimationInterval(double dValue) {
    m_dAnimationInterval = dValue;
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void WKDisplayLinkDirector::stopAnimation() {
    m_bInvalid = true;
}

void WKDisplayLinkDirector::startAnimation() {
    m_dLastUpdate = hostNow();
    m_bInvalid = false;
    if (WKApplicationProtocol* pApplication = WKApplicationProtocol::currentApplication()) {
        pApplication->setAnimationInterval(m_dAnimationInterval);
    }
}

void WKDisplayLinkDirector::mainLoop() {
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        // Destroys this director: nothing may follow.
        purgeDirector();
    } else if (!m_bInvalid && !WKGLContextLoss::isLost()) {
        // No GL call while the context is away, and no update: the game's
        // clock stands still as a hidden page's does.
        if (WKGLContextLoss::makeObjectsAgain()) {
            // Back with the engine's objects made again: the GL defaults go
            // into the new context, and the frame draws the scene as it
            // stood, the time away being no part of the game's.
            setGLDefaultValues();
            m_dLastUpdate = hostNow();
        }
        const bool ownFrame = WKFrameStats::beginFrame();
        drawScene();
        WKPoolManager::sharedPoolManager()->pop();
        // The values set during the frame are saved in one write.
        WKUserDefault::frameEnded();
        if (s_sceneChanged) {
            // The scene let go is freed by now (the pool drained): what it
            // held goes back to the system, rather than stay resident in
            // the heap's holes for the rest of the play.
            s_sceneChanged = false;
            HostMemory::giveBackFreed();
        }
        if (ownFrame) {
            WKFrameStats::endFrame(m_uTotalFrames);
        }
    }
}

std::string WKDirector::saveScreenshot(const char* name) {
    if (!wkIsDataFolderFileName("WKDirector::saveScreenshot", name)) {
        return std::string();
    }
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
    if (!m_pobOpenGLView || !m_pobOpenGLView->readShownFrame(&rgba, &width, &height)) {
        WKLog("WKDirector::saveScreenshot: no frame to save: %s",
              m_pobOpenGLView ? "none shown yet, or a window that keeps no copy of its frames "
                                "(WKLaunchOptions::keepLastFrame)"
                              : "no view");
        return std::string();
    }
    return wkSavePictureToDataFolder("WKDirector::saveScreenshot", name, rgba.data(), width, height);
}

}  // namespace wick
