// Armatures in a running scene on the headless GL host. One iteration is one
// frame: the scheduler's update of N armatures (player, tweens, bones) and
// the visit that draws them, ended by glFinish; a second case times the
// update alone. Each armature has M bones in a tree of depth about log2 M,
// one skin per bone, every skin a frame of one sheet, and loops a 60-frame
// movement with four key frames per bone and mixed easings.
//
// Counters: bones updated per second, and draw calls per frame (one per
// armature, as all its skins share the sheet's atlas).
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/wickmath/wickmath.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"

using namespace wick;
using namespace wick::extension;

namespace {

const float kFrame = 1.0f / 60.0f;
using benchhost::kSurface;
const int kSheetFrames = 8;

using benchhost::glHost;

// One sheet of eight 8 x 8 frames, "part0.png" to "part7.png".
void loadSheet() {
    WKSpriteFrameCache* cache = WKSpriteFrameCache::sharedSpriteFrameCache();
    if (cache->spriteFrameByName("part0.png")) {
        return;
    }
    std::vector<unsigned char> texels(kSheetFrames * 8 * 8 * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        const size_t frame = (i / 4) % (kSheetFrames * 8) / 8;
        texels[i] = static_cast<unsigned char>(40 + frame * 25);
        texels[i + 1] = static_cast<unsigned char>(200 - frame * 20);
        texels[i + 2] = 128;
        texels[i + 3] = 255;
    }
    WKTexture2D* texture = new WKTexture2D();
    texture->initWithData(texels.data(), kWKTexture2DPixelFormat_RGBA8888, kSheetFrames * 8, 8,
                          WKSize(kSheetFrames * 8.0f, 8.0f));
    for (int i = 0; i < kSheetFrames; ++i) {
        WKSpriteFrame* frame = WKSpriteFrame::createWithTexture(texture, WKRect(i * 8.0f, 0.0f, 8.0f, 8.0f));
        cache->addSpriteFrame(frame, ("part" + std::to_string(i) + ".png").c_str());
    }
    texture->release();
}

// Armature and animation data named "rig<M>": bone i hangs below bone
// (i - 1) / 2, ten units along it.
std::string registerRig(int bones) {
    const std::string name = "rig" + std::to_string(bones);
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    if (manager->getArmatureData(name.c_str())) {
        return name;
    }
    WKArmatureData* armature = new WKArmatureData();
    armature->name = name;
    armature->dataVersion = 1.1f;
    WKAnimationData* animation = new WKAnimationData();
    animation->name = name;
    WKMovementData* movement = new WKMovementData();
    movement->name = "loop";
    movement->duration = 61;
    movement->durationTo = 0;
    movement->durationTween = 60;
    movement->loop = true;

    const float customCurve[] = {0.0f, 0.0f, 0.3f, 0.1f, 0.7f, 0.9f, 1.0f, 1.0f};
    const int easings[] = {0, 3, -1, 10, 22, 26, 29, 14};
    for (int i = 0; i < bones; ++i) {
        WKBoneData* bone = new WKBoneData();
        bone->name = "b" + std::to_string(i);
        bone->parentName = i == 0 ? "" : "b" + std::to_string((i - 1) / 2);
        bone->x = i == 0 ? 0.0f : 10.0f;
        bone->zOrder = i;
        WKSpriteDisplayData* display = new WKSpriteDisplayData();
        display->displayName = "part" + std::to_string(i % kSheetFrames) + ".png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();

        WKMovementBoneData* track = new WKMovementBoneData();
        track->name = bone->name;
        for (int k = 0; k < 4; ++k) {
            WKFrameData* frame = new WKFrameData();
            frame->frameID = k * 20;
            frame->skewX = -0.2f * ((i + k) % 3);
            frame->skewY = 0.2f * ((i + k) % 3);
            frame->y = 2.0f * (k % 2);
            frame->tweenEasing = easings[(i + k) % 8];
            frame->setEasingParams(customCurve, 8);
            track->addFrameData(frame);
            frame->release();
        }
        movement->addMovementBoneData(track);
        track->release();
    }
    animation->addMovement(movement);
    movement->release();
    manager->addArmatureData(name.c_str(), armature);
    manager->addAnimationData(name.c_str(), animation);
    armature->release();
    animation->release();
    return name;
}

// N armatures of M bones playing in a running scene, drawn at one unit per
// pixel.
class Stage {
public:
    Stage(int count, int bones) : m_scene(WKScene::create()) {
        m_scene->retain();
        loadSheet();
        const std::string rig = registerRig(bones);
        for (int i = 0; i < count; ++i) {
            WKArmature* armature = WKArmature::create(rig.c_str());
            armature->setPosition(WKPoint(static_cast<float>(16 + (i * 37) % (kSurface - 32)),
                                          static_cast<float>(16 + (i * 53) % (kSurface - 32))));
            m_scene->addChild(armature);
            armature->getAnimation()->play("loop");
        }
        m_scene->onEnter();
        m_scene->onEnterTransitionDidFinish();
    }
    ~Stage() {
        m_scene->onExit();
        m_scene->release();
        WKPoolManager::sharedPoolManager()->pop();
    }

    void update() { WKDirector::sharedDirector()->getScheduler()->update(kFrame); }

    void draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, glHost()->defaultFramebuffer());
        glViewport(0, 0, kSurface, kSurface);
        glClear(GL_COLOR_BUFFER_BIT);
        wmMat4 ortho;
        wmMat4OrthographicProjection(&ortho, 0, kSurface, 0, kSurface, -1024, 1024);
        wmGLMatrixMode(WM_GL_PROJECTION);
        wmGLLoadIdentity();
        wmGLMultMatrix(&ortho);
        wmGLMatrixMode(WM_GL_MODELVIEW);
        wmGLLoadIdentity();
        m_scene->visit();
        glFinish();
    }

private:
    WKScene* m_scene;
};

void BM_ArmatureFrame(benchmark::State& state) {
    if (!glHost()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const int bones = static_cast<int>(state.range(1));
    Stage stage(count, bones);
    stage.update();
    stage.draw();
    g_uNumberOfDraws = 0;
    for (auto _ : state) {
        stage.update();
        stage.draw();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["bones/s"] = benchmark::Counter(frames * count * bones, benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = frames > 0 ? g_uNumberOfDraws / frames : 0.0;
}
// GL rasterises on threads of its own: the frame is timed on the wall clock.
BENCHMARK(BM_ArmatureFrame)
    ->ArgsProduct({{1, 10, 100, 500}, {8, 32, 96}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ArmatureUpdateOnly(benchmark::State& state) {
    if (!glHost()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const int bones = static_cast<int>(state.range(1));
    Stage stage(count, bones);
    stage.update();
    for (auto _ : state) {
        stage.update();
    }
    state.counters["bones/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count * bones, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArmatureUpdateOnly)->ArgsProduct({{1, 10, 100, 500}, {8, 32, 96}})->Unit(benchmark::kMillisecond);

}  // namespace
