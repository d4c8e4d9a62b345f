#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/nodes/WKNode.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTextureAtlas.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/PoseSample.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;
using editorfixtures::PoseSample;
using editorfixtures::SpriteSheetWriter;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;
const uint32_t kYellow = 0xFFFF00FFu;

class ArmatureDrawing : public ArmatureTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ArmatureTestEnv::SetUp());
        director->setProjection(kWKDirectorProjection2D);
        frame();
        m_background = pixel(2, 2);
    }

    // The pose export in one of its forms; the XML form names no sheet.
    WKArmature* loadPose(const std::string& file) {
        PoseSample::writeFiles(m_root);
        manager()->addArmatureFileInfo(file.c_str());
        if (file.find(".xml") != std::string::npos) {
            WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheets/pose.plist");
        }
        nearest("sheets/pose.png");
        WKArmature* armature = WKArmature::create("pose");
        if (armature) {
            scene->addChild(armature);
        }
        return armature;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }

    uint32_t m_background = 0;
};

// Draws the armature's collider outlines in the parent's space.
class ContourPainter : public WKNode {
public:
    explicit ContourPainter(WKArmature* armature) : m_armature(armature) {}
    void draw() override {
        wkDrawColor4B(255, 255, 0, 255);
        m_armature->drawContour();
    }

private:
    WKArmature* m_armature;
};

// A pose sample: a pixel and the colour that must show there.
struct Sample {
    int x;
    int y;
    uint32_t colour;  // 0: the background
};

// After 15 frames of "wave" the root's centre is at (90.3, 100.2), "upper"
// starts at (110.3, 100.2) turned 45 degrees, "lower" starts 30 along it at
// (131.5, 121.4); each skin is as long as its frame along its bone and as
// tall across it, the root's centred on it.
const std::vector<Sample> kWave = {
    {80, 100, kRed},    {75, 93, kRed},     {106, 108, kRed},  // root
    {120, 110, kGreen}, {115, 108, kGreen},                    // upper alone
    {134, 124, kBlue},                                         // where lower covers upper
    {141, 131, kBlue},  {150, 141, kBlue},                     // lower alone
    {60, 100, 0},       {140, 100, 0},      {200, 200, 0}, {20, 20, 0}, {160, 153, 0},
};

}  // namespace

TEST_F(ArmatureDrawing, APoseDrawnWhereTheTransformsPutIt) {
    WKArmature* armature = loadPose("pose.ExportJson");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("wave");
    frames(15);
    for (const Sample& s : kWave) {
        EXPECT_EQ(pixel(s.x, s.y), s.colour ? s.colour : m_background) << s.x << ", " << s.y;
    }
}

// A z order from a key frame puts "lower" below "upper"; display index -1
// leaves the root's place empty.
TEST_F(ArmatureDrawing, KeyFramesChangeZOrderAndDisplays) {
    WKArmature* armature = loadPose("pose.ExportJson");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("swap");
    frames(15);
    EXPECT_EQ(pixel(134, 124), kGreen);
    EXPECT_EQ(pixel(141, 131), kBlue);
    EXPECT_EQ(pixel(80, 100), kRed);

    armature->getAnimation()->play("hide");
    frames(15);
    EXPECT_EQ(pixel(80, 100), m_background);
    EXPECT_EQ(pixel(75, 93), m_background);
    EXPECT_EQ(pixel(120, 110), kGreen);
    EXPECT_EQ(pixel(134, 124), kBlue);
}

TEST_F(ArmatureDrawing, TheThreeFormsDrawTheSamePixels) {
    std::vector<std::vector<uint8_t>> images;
    for (const char* file : {"pose.ExportJson", "pose.csb", "pose.xml"}) {
        purgeData();
        WKArmature* armature = loadPose(file);
        ASSERT_NE(armature, nullptr) << file;
        armature->getAnimation()->play("wave");
        frames(15);
        images.push_back(pixels());
        EXPECT_EQ(pixel(134, 124), kBlue) << file;
        scene->removeChild(armature);
    }
    EXPECT_TRUE(images[0] == images[1]) << "binary";
    EXPECT_TRUE(images[0] == images[2]) << "XML";
}

// Colour and opacity from the armature and from key frames multiply into
// the skins.
TEST_F(ArmatureDrawing, ColoursApply) {
    loadSheet("sheets/white", SpriteSheetWriter({{"white.png", 16, 16, 0xFFFFFFFFu}}));
    ArmatureBuilder builder("tint", 1.1f);
    builder.bone("a", "", {{0, "white.png"}});
    builder.bone("b", "", {{0, "white.png"}});
    WKMovementData* m = builder.movement("m", 2, 0, 1, true);
    WKFrameData* a = ArmatureBuilder::frame(ArmatureBuilder::track(m, "a"), 0, 50.0f, 50.0f);
    a->isUseColorInfo = true;
    a->g = 0;
    WKFrameData* b = ArmatureBuilder::frame(ArmatureBuilder::track(m, "b"), 0, 100.0f, 50.0f);
    b->isUseColorInfo = true;
    b->a = 0;
    builder.registerWith(manager());
    WKArmature* armature = WKArmature::create("tint");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->getAnimation()->play("m");
    frame();
    EXPECT_EQ(pixel(50, 50), 0xFF00FFFFu);
    EXPECT_EQ(pixel(100, 50), m_background);
    armature->setColor(wkColor3B{0, 255, 255});
    frame();
    EXPECT_EQ(pixel(50, 50), 0x0000FFFFu);
}

// Skins of one sheet with the default blend draw in one call; a bone with
// its own blend ends the batch and draws alone.
TEST_F(ArmatureDrawing, BatchesCountedInDrawCalls) {
    loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}, {"b.png", 8, 8, kGreen}}));
    struct Case {
        wkBlendFunc thirdBlend;
        unsigned int draws;
    };
    const Case cases[] = {{{1, 771}, 1u}, {{770, 1}, 2u}};
    for (const Case& c : cases) {
        ArmatureBuilder builder("batch");
        builder.bone("one", "", {{0, "a.png"}}, 0);
        builder.bone("two", "", {{0, "b.png"}}, 1);
        builder.bone("three", "", {{0, "a.png"}}, 2);
        WKMovementData* m = builder.movement("m", 2, 0, 1, true);
        ArmatureBuilder::frame(ArmatureBuilder::track(m, "one"), 0, 20.0f, 20.0f)->zOrder = 0;
        ArmatureBuilder::frame(ArmatureBuilder::track(m, "two"), 0, 40.0f, 20.0f)->zOrder = 1;
        WKFrameData* third = ArmatureBuilder::frame(ArmatureBuilder::track(m, "three"), 0, 60.0f, 20.0f);
        third->zOrder = 2;
        third->blendFunc = c.thirdBlend;
        purgeData();
        loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}, {"b.png", 8, 8, kGreen}}));
        builder.registerWith(manager());
        WKArmature* armature = WKArmature::create("batch");
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        armature->getAnimation()->play("m");
        frame();
        EXPECT_EQ(drawsOfOneFrame(), c.draws) << c.thirdBlend.src;
        EXPECT_EQ(pixel(20, 20), kRed);
        EXPECT_EQ(pixel(40, 20), kGreen);
        EXPECT_EQ(pixel(60, 20), kRed);
        scene->removeChild(armature);
    }
}

// Any other child of the armature ends the batch and is drawn in its place
// among the bones.
TEST_F(ArmatureDrawing, OtherChildrenEndTheBatch) {
    loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}, {"b.png", 8, 8, kGreen}}));
    ArmatureBuilder builder("mixed");
    builder.bone("under", "", {{0, "a.png"}}, 0);
    builder.bone("over", "", {{0, "a.png"}}, 2);
    WKMovementData* m = builder.movement("m", 2, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "under"), 0, 20.0f, 20.0f)->zOrder = 0;
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "over"), 0, 28.0f, 20.0f)->zOrder = 2;
    builder.registerWith(manager());
    WKArmature* armature = WKArmature::create("mixed");
    ASSERT_NE(armature, nullptr);
    WKSprite* between = WKSprite::createWithSpriteFrameName("b.png");
    ASSERT_NE(between, nullptr);
    between->setPosition(WKPoint(24.0f, 20.0f));
    armature->addChildWithZ(between, 1);
    scene->addChild(armature);
    armature->getAnimation()->play("m");
    frame();
    EXPECT_EQ(drawsOfOneFrame(), 3u);
    EXPECT_EQ(pixel(18, 20), kRed);    // under, alone
    EXPECT_EQ(pixel(22, 20), kGreen);  // the sprite over "under"
    EXPECT_EQ(pixel(26, 20), kRed);    // "over" above the sprite
}

// A nested armature on the same sheet shows, and joins the outer batch once
// it knows the atlas (from its second frame).
TEST_F(ArmatureDrawing, ANestedArmatureJoinsTheBatch) {
    loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}, {"b.png", 8, 8, kGreen}}));
    ArmatureBuilder inner("inner");
    inner.bone("gem", "", {{0, "b.png"}});
    WKMovementData* shine = inner.movement("shine", 2, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(shine, "gem"), 0, 5.0f, 0.0f);
    inner.registerWith(manager());
    ArmatureBuilder outer("outer");
    outer.bone("left", "", {{0, "a.png"}}, 0);
    outer.bone("hand", "", {{1, "inner"}}, 1);
    outer.bone("right", "", {{0, "a.png"}}, 2);
    WKMovementData* m = outer.movement("m", 2, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "left"), 0, 20.0f, 60.0f)->zOrder = 0;
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "hand"), 0, 40.0f, 60.0f)->zOrder = 1;
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "right"), 0, 70.0f, 60.0f)->zOrder = 2;
    outer.registerWith(manager());
    WKArmature* armature = WKArmature::create("outer");
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("m");
    scene->addChild(armature);
    EXPECT_EQ(drawsOfOneFrame(), 2u);
    EXPECT_EQ(drawsOfOneFrame(), 1u);
    EXPECT_EQ(pixel(20, 60), kRed);
    EXPECT_EQ(pixel(45, 60), kGreen);  // the gem, 5 along the hand
    EXPECT_EQ(pixel(70, 60), kRed);
    EXPECT_EQ(pixel(55, 60), m_background);
}

// Collider outlines land on the computed vertices.
TEST_F(ArmatureDrawing, ContourOutlines) {
    loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}}));
    armtest::addTexture(manager(), "a", 0.5f, 0.5f,
                        {{WKPoint(-30, -30), WKPoint(30, -30), WKPoint(30, 30), WKPoint(-30, 30)}});
    ArmatureBuilder builder("shape");
    builder.bone("body", "", {{0, "a.png"}});
    WKMovementData* m = builder.movement("m", 2, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "body"), 0);
    builder.registerWith(manager());
    WKArmature* armature = WKArmature::create("shape");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(WKPoint(100.5f, 100.5f));
    scene->addChild(armature);
    ContourPainter* painter = new ContourPainter(armature);
    scene->addChild(painter);
    painter->release();
    armature->getAnimation()->play("m");
    frame();
    frame();
    // The square from (70.5, 70.5) to (130.5, 130.5): its edges, not inside
    // or outside them.
    for (const Sample& s : std::vector<Sample>{{100, 70, kYellow},
                                               {100, 130, kYellow},
                                               {70, 100, kYellow},
                                               {130, 100, kYellow},
                                               {90, 72, 0},
                                               {100, 68, 0},
                                               {132, 100, 0},
                                               {100, 100, kRed}}) {
        EXPECT_EQ(pixel(s.x, s.y), s.colour ? s.colour : m_background) << s.x << ", " << s.y;
    }
}

// Past the quads 16-bit indices reach, an atlas does not grow: that frame's
// drawing ends (one log line) and the next frame draws again.
TEST_F(ArmatureDrawing, AnAtlasThatCannotGrowEndsTheFrame) {
    loadSheet("sheets/parts", SpriteSheetWriter({{"a.png", 8, 8, kRed}}));
    ArmatureBuilder builder("full");
    builder.bone("body", "", {{0, "a.png"}});
    WKMovementData* m = builder.movement("m", 2, 0, 1, true);
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "body"), 0, 30.0f, 30.0f);
    builder.registerWith(manager());
    WKArmature* armature = WKArmature::create("full");
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->getAnimation()->play("m");
    frame();
    ASSERT_EQ(pixel(30, 30), kRed);

    auto* skin = dynamic_cast<WKSkin*>(armature->getBone("body")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    WKTextureAtlas* atlas = skin->getTextureAtlas();
    ASSERT_TRUE(atlas->resizeCapacity(kWKTextureAtlasMaxDrawnQuads));
    atlas->increaseTotalQuadsWith(kWKTextureAtlasMaxDrawnQuads);
    {
        LogCapture log;
        frame();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(atlas->getTotalQuads(), 0u);
    EXPECT_EQ(pixel(30, 30), m_background);
    frame();
    EXPECT_EQ(pixel(30, 30), kRed);
}
