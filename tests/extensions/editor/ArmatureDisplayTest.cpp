/*
 * Tests what a bone shows: sprite skins, nested armatures and particle effects, along with the
 * colliders that go with them. Armatures are put together in memory by a builder, or written out
 * as XML for the nesting bounds, then registered with the data manager and created by name, so
 * registration has to come first. From there a test picks a display by index, directly or through
 * a playing movement, steps the armature and reads back the render node, its transform, the
 * collider vertices or the captured log. The sprite sheet loaded in the fixture's set-up supplies
 * the frames that the display names resolve to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/textures/WKTextureAtlas.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKContourVertex2.h"
#include "extensions/editor/Armature/display/WKDecorativeDisplay.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/display/WKSkin.h"
#include "extensions/editor/Armature/physics/ColliderBody.h"
#include "extensions/editor/Armature/physics/WKColliderDetector.h"
#include "tests/extensions/editor/ArmatureBuilder.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::extension;
using armtest::ArmatureBuilder;
using editorfixtures::SpriteSheetWriter;

namespace {

// One step of the animation at sixty frames a second. The collider test relies on it: a track
// going from x 0 to x 100 over ten frames has the bone at x 10 after a single step.
const float kFrame = 1.0f / 60.0f;

// Fixture for the tests that need sprite frames and a data manager. Its helpers cover creating an
// armature from a builder and comparing collider vertices. The one plain TEST further down works
// without it.
class ArmatureDisplays : public ArmatureTestEnv {
protected:
    void SetUp() override {
        // A fatal assertion in the base set-up returns from that function alone. The wrapper makes
        // it end this one too, so no sheet is loaded into a half-made environment.
        ASSERT_NO_FATAL_FAILURE(ArmatureTestEnv::SetUp());
        // The names are chosen to collide if they are cut wrongly: "upper.png" exists with and
        // without a folder, and "a.b.png" has a dot inside its name. The 20 x 10 size of "bar.png"
        // is what the hit test and the collider contour are worked out from.
        loadSheet("sheets/parts", SpriteSheetWriter({{"dot.png", 4, 4, 0xFFFFFFFFu},
                                                     {"bar.png", 20, 10, 0xFF0000FFu},
                                                     {"arm/upper.png", 4, 4, 0x00FF00FFu},
                                                     {"upper.png", 4, 4, 0x0000FFFFu},
                                                     {"a.b.png", 4, 4, 0xFFFF00FFu}}));
    }

    // A small endless particle effect, "sheets/spark.plist".
    void writeSpark() {
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>"
            "<key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>"
            "<key>emitterType</key><integer>0</integer><key>particleLifespan</key><real>1</real>"
            "<key>speed</key><real>10</real><key>startParticleSize</key><real>4</real>"
            "<key>finishParticleSize</key><real>4</real><key>startColorAlpha</key><real>1</real>"
            "<key>startColorRed</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
            "<key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>"
            "<key>textureFileName</key><string>parts.png</string></dict></plist>\n";
        editorfixtures::writeText(m_root + "sheets/spark.plist", plist);
    }

    // Registers the builder's data and then looks it up by the armature's name, in that order
    // because create() is given nothing but the name. Callers check the result for null before
    // using it.
    WKArmature* make(ArmatureBuilder& builder) {
        builder.registerWith(manager());
        return WKArmature::create(builder.armature()->name.c_str());
    }

    // Copies the transformed vertices out as plain points, read at the moment of the call. A test
    // that steps the armature has to call it again to see the new values.
    static std::vector<WKPoint> computed(ColliderBody* body) {
        std::vector<WKPoint> points;
        WKArray* list = body->getCalculatedVertexList();
        for (unsigned int i = 0; i < list->count(); ++i) {
            auto* v = static_cast<WKContourVertex2*>(list->objectAtIndex(i));
            points.emplace_back(v->x, v->y);
        }
        return points;
    }

    // The size check is fatal because the loop indexes both lists by the same counter. It ends
    // this helper only; the calling test carries on after the failure.
    static void expectPoints(const std::vector<WKPoint>& actual, const std::vector<WKPoint>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << i;
        }
    }
};

}  // namespace

// The sprite frame is the display name up to its last dot plus ".png"; the
// texture data the same without the extension.
TEST_F(ArmatureDisplays, NamesOfFramesAndTextureData) {
    // The pivot tells which texture data was found, since each entry is registered with a
    // different one.
    struct Case {
        const char* displayName;
        const char* frame;
        float pivot;
    };
    // "upper" has no dot, so the whole name is kept and ".png" added. "a.b.c" loses just ".c",
    // which leaves "a.b" for the texture data and "a.b.png" for the frame.
    const Case cases[] = {{"arm/upper.png", "arm/upper.png", 0.1f}, {"upper", "upper.png", 0.2f},
                          {"a.b.c", "a.b.png", 0.3f}};
    // A lookup that dropped the folder from "arm/upper" would find "upper" and give a pivot of 0.2
    // where 0.1 is expected.
    armtest::addTexture(manager(), "arm/upper", 0.1f, 0.1f);
    armtest::addTexture(manager(), "upper", 0.2f, 0.2f);
    armtest::addTexture(manager(), "a.b", 0.3f, 0.3f);
    ArmatureBuilder builder("hero");
    int i = 0;
    for (const Case& c : cases) {
        builder.bone("b" + std::to_string(i++), "", {{0, c.displayName}});
    }
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    // The counter starts over so that the bones b0, b1 and b2 are visited in the order they were
    // built, each matched with its own case.
    i = 0;
    for (const Case& c : cases) {
        WKBone* bone = armature->getBone(("b" + std::to_string(i++)).c_str());
        bone->changeDisplayWithIndex(0, false);
        auto* skin = dynamic_cast<WKSkin*>(bone->getDisplayRenderNode());
        ASSERT_NE(skin, nullptr) << c.displayName;
        EXPECT_EQ(skin->getDisplayName(), c.frame);
        EXPECT_FLOAT_EQ(skin->getAnchorPoint().x, c.pivot) << c.displayName;
    }
}

TEST_F(ArmatureDisplays, SwitchingDisplays) {
    ArmatureBuilder builder("hero");
    // The middle entry names a frame that the sheet does not have. It still holds its place in the
    // list, so index 1 is a valid index with no display behind it.
    builder.bone("bone", "", {{0, "dot.png"}, {0, "missing.png"}, {0, "bar.png"}});
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* bone = armature->getBone("bone");
    WKDisplayManager* displays = bone->getDisplayManager();
    // A new bone shows nothing.
    EXPECT_EQ(displays->getCurrentDisplayIndex(), -1);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kWKDisplayNone);

    // Hidden before anything was shown: the first display shown is visible.
    displays->setVisible(false);
    // With no display to hide, setVisible(false) leaves the flag true; otherwise the first sprite
    // would come up hidden.
    EXPECT_TRUE(displays->isVisible());
    bone->changeDisplayWithIndex(0, false);
    WKNode* dot = bone->getDisplayRenderNode();
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isVisible());
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kWKDisplaySprite);

    // The same index only stores the force flag.
    bone->changeDisplayWithIndex(0, true);
    EXPECT_TRUE(displays->isForceChangeDisplay());
    EXPECT_EQ(bone->getDisplayRenderNode(), dot);

    // A frame that is not in the cache: the entry has no display.
    bone->changeDisplayWithIndex(1, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), kWKDisplayNone);

    // Displays are made once and reused.
    bone->changeDisplayWithIndex(0, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), dot);
    bone->changeDisplayWithIndex(-1, false);
    // Index -1 is the way to show nothing, and it clears the node just as the entry without a
    // frame did.
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
}

// Key frames may carry any display index: past the list the bone shows
// nothing, logged once per bone.
TEST_F(ArmatureDisplays, DisplayIndexPastTheList) {
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{0, "dot.png"}, {0, "bar.png"}});
    builder.bone("plain", "");
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
    // The list has two entries, so 0 and 1 are the valid indices, and both 2 and 7 lie past it.
    // The valid index at frame 5 comes between them, which shows that a good display in the
    // meantime does not start the logging afresh.
    ArmatureBuilder::frame(track, 0)->displayIndex = 2;
    ArmatureBuilder::frame(track, 5)->displayIndex = 1;
    ArmatureBuilder::frame(track, 10)->displayIndex = 7;
    // A bone with no displays also gets a key frame. The single log line expected at the end
    // covers both bones, so this one must add none.
    ArmatureBuilder::frame(ArmatureBuilder::track(m, "plain"), 0);
    // Opened before the armature is created, so a line logged while building would be counted as
    // well.
    LogCapture log;
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* bone = armature->getBone("bone");
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    armature->getAnimation()->play("m");
    // Twenty-five steps go over the ten-frame track more than twice, so the indices past the list
    // are met repeatedly and still give one line.
    for (int i = 0; i < 25; ++i) {
        armature->update(kFrame);
        // Seven steps have been made by now, which puts the track between frames 5 and 10, where
        // index 1 applies and the bar must be showing.
        if (i == 6) {
            EXPECT_NE(bone->getDisplayRenderNode(), nullptr);
        }
    }
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ArmatureDisplays, SkinPlacement) {
    ArmatureBuilder builder("hero", 1.0f);
    builder.bone("bone", "", {{0, "bar.png"}});
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* bone = armature->getBone("bone");
    bone->changeDisplayWithIndex(0, false);
    auto* skin = dynamic_cast<WKSkin*>(bone->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    WKBaseData data;
    data.x = 10.0f;
    data.y = 5.0f;
    data.skewX = 0.5f;
    data.skewY = 0.5f;
    skin->setSkinData(data);
    // The skews are in radians and the rotations in degrees: 0.5 x 180 / pi is 28.64789. The Y
    // rotation takes the opposite sign from skewY.
    EXPECT_NEAR(skin->getRotationX(), 28.64789f, 1e-4f);
    EXPECT_NEAR(skin->getRotationY(), -28.64789f, 1e-4f);
    EXPECT_FLOAT_EQ(skin->getPosition().x, 10.0f);

    // Hidden, it still takes its place in the atlas, at the origin.
    WKTextureAtlas* atlas = skin->getTextureAtlas();
    ASSERT_NE(atlas, nullptr);
    bone->getDisplayManager()->setVisible(false);
    // Emptied first so that the count below is of this skin's quad and nothing else.
    atlas->removeAllQuads();
    skin->updateTransform();
    ASSERT_EQ(atlas->getTotalQuads(), 1u);
    const wkV3F_C4B_T2F_Quad& quad = atlas->getQuads()[0];
    // With its four corners on one point the quad has no area, so it takes up a slot without
    // covering a pixel.
    for (const wkV3F_C4B_T2F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        EXPECT_EQ(corner->vertices.x, 0.0f);
        EXPECT_EQ(corner->vertices.y, 0.0f);
    }
    // Leaves no hand-placed quad behind in the atlas, which belongs to the sheet's texture.
    atlas->removeAllQuads();
}

TEST_F(ArmatureDisplays, HitTestOfTheShownSprite) {
    // A pivot of (0, 0) puts the bar's lower left corner on the bone. With the armature at (100,
    // 50) the bar then covers x 100 to 120 and y 50 to 60.
    armtest::addTexture(manager(), "bar", 0.0f, 0.0f);
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{0, "bar.png"}});
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->setPosition(WKPoint(100.0f, 50.0f));
    WKBone* bone = armature->getBone("bone");
    WKDisplayManager* displays = bone->getDisplayManager();
    EXPECT_FALSE(displays->containPointXY(105.0f, 55.0f));  // nothing shown
    bone->changeDisplayWithIndex(0, false);
    // A step of zero time puts the newly shown skin in place without moving any animation on.
    armature->update(0.0f);
    // The bar spans 20 x 10 from the armature's origin.
    EXPECT_TRUE(displays->containPointXY(105.0f, 55.0f));
    // The far corner itself, 100 + 20 and 50 + 10, counts as inside; one unit further right does
    // not.
    EXPECT_TRUE(displays->containPointXY(120.0f, 60.0f));
    EXPECT_FALSE(displays->containPointXY(121.0f, 55.0f));
    EXPECT_FALSE(displays->containPointXY(95.0f, 55.0f));
    displays->setVisible(false);
    EXPECT_FALSE(displays->containPointXY(105.0f, 55.0f));
}

TEST_F(ArmatureDisplays, NestedArmatureDisplays) {
    ArmatureBuilder weapon("weapon");
    weapon.bone("blade", "", {{0, "dot.png"}});
    weapon.registerWith(manager());
    ArmatureBuilder builder("hero");
    // The number in each entry is the kind of display: 0 a sprite, 1 an armature looked up by
    // name, 2 a particle file. "weapon" is registered above, before "hero" is created, because its
    // displays are built along with it.
    builder.bone("hand", "", {{1, "weapon"}, {0, "dot.png"}});
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    WKBone* hand = armature->getBone("hand");
    hand->changeDisplayWithIndex(0, false);
    auto* nested = dynamic_cast<WKArmature*>(hand->getDisplayRenderNode());
    ASSERT_NE(nested, nullptr);
    // The link runs both ways while the nested armature is shown: the hand knows its child, and
    // the child and its bones know the hand. Switching to the sprite must undo both ends, and
    // switching back must restore them on the same armature, not on a new one.
    EXPECT_EQ(hand->getChildArmature(), nested);
    EXPECT_EQ(nested->getParentBone(), hand);
    EXPECT_EQ(nested->getBone("blade")->getArmatureParentBone(), hand);

    hand->changeDisplayWithIndex(1, false);
    EXPECT_EQ(hand->getChildArmature(), nullptr);
    EXPECT_EQ(nested->getParentBone(), nullptr);
    hand->changeDisplayWithIndex(0, false);
    EXPECT_EQ(hand->getChildArmature(), nested);
    EXPECT_EQ(nested->getParentBone(), hand);

    // The nested armature follows the bone that shows it.
    nested->getBone("blade")->getTweenData()->x = 3.0f;
    nested->getBone("blade")->setTransformDirty(true);
    hand->getTweenData()->x = 40.0f;
    hand->setTransformDirty(true);
    armature->update(0.0f);
    // The blade's own 3 is added to the hand's 40. One update of the outer armature is enough to
    // carry the change down into the nested one.
    EXPECT_NEAR(nested->getBone("blade")->getNodeToArmatureTransform().tx, 43.0f, 1e-4f);
}

// An armature that would show itself (directly or through another) is not
// made again and again: the display is left empty with a log line.
TEST_F(ArmatureDisplays, ArmaturesThatContainThemselves) {
    ArmatureBuilder self("self");
    self.bone("bone", "", {{1, "self"}});
    self.registerWith(manager());
    ArmatureBuilder ping("ping");
    ping.bone("bone", "", {{1, "pong"}});
    ping.registerWith(manager());
    ArmatureBuilder pong("pong");
    pong.bone("bone", "", {{1, "ping"}});
    pong.registerWith(manager());
    LogCapture log;
    WKArmature* a = WKArmature::create("self");
    WKArmature* b = WKArmature::create("ping");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // One line for each create(): "self" is refused inside itself at once, while "ping" gets as
    // far as "pong", whose own "ping" is refused.
    EXPECT_EQ(log.lines().size(), 2u);
    b->getBone("bone")->changeDisplayWithIndex(0, false);
    auto* inner = dynamic_cast<WKArmature*>(b->getBone("bone")->getDisplayRenderNode());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getName(), "pong");
    inner->getBone("bone")->changeDisplayWithIndex(0, false);
    EXPECT_EQ(inner->getBone("bone")->getDisplayRenderNode(), nullptr);
}

// Armatures a0 .. a<levels-1>, each of `bones` bones, the first of which
// shows the next armature `fanOut` times.
std::string nestingExport(int levels, int fanOut, int bones) {
    std::string xml = "<skeleton version=\"2.0\"><armatures>";
    for (int level = 0; level < levels; ++level) {
        xml += "<armature name=\"a" + std::to_string(level) + "\">";
        for (int b = 0; b < bones; ++b) {
            xml += "<b name=\"b" + std::to_string(b) + "\">";
            // The first bone alone carries displays, so the bone count can be raised without
            // raising the number of armatures. The last level has none, which ends the nesting.
            for (int d = 0; b == 0 && level + 1 < levels && d < fanOut; ++d) {
                xml += "<d name=\"a" + std::to_string(level + 1) + "\" isArmature=\"1\"/>";
            }
            xml += "</b>";
        }
        xml += "</armature>";
    }
    return xml + "</armatures></skeleton>";
}

// Every armature built as a display inside this one, at every depth.
size_t nestedArmatures(WKArmature* armature) {
    size_t count = 0;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(armature->getBoneDic(), element) {
        WKArray* displays = static_cast<WKBone*>(element->getObject())->getDisplayManager()->getDecorativeDisplayList();
        for (unsigned int i = 0; i < displays->count(); ++i) {
            auto* display = static_cast<WKDecorativeDisplay*>(displays->objectAtIndex(i));
            // The cast gives null for a sprite and also for an entry left empty, so refused
            // displays drop out of the count.
            if (auto* inner = dynamic_cast<WKArmature*>(display->getDisplay())) {
                count += 1 + nestedArmatures(inner);
            }
        }
    }
    return count;
}

// Showing an armature several times at each level multiplies the armatures
// built: one outermost armature builds at most a thousand nested armatures
// and four thousand bones in them, and refuses the rest with one log line
// naming the file. Nesting within those bounds is built in full.
TEST_F(ArmatureDisplays, NestedArmaturesAreBoundedPerOutermostArmature) {
    const struct {
        int levels;
        int fanOut;
        int bones;
        size_t built;
        bool refused;
    } cases[] = {
        {4, 3, 1, 3 + 9 + 27, false},  // within the bounds: all of it
        {3, 2, 50, 2 + 4, false},      // 300 nested bones
        {12, 3, 1, 1000, true},        // 3^11 armatures asked for
        {2, 50, 100, 40, true},        // 5,000 nested bones asked for
    };
    wick::HostPaths::makeDirectories(m_root + "arm/");
    for (const auto& c : cases) {
        // The file name is made from the case's numbers, so the log line can be matched to the
        // file that caused it.
        const std::string file = "arm/nest" + std::to_string(c.levels) + "x" + std::to_string(c.fanOut) + "x" +
                                 std::to_string(c.bones) + ".xml";
        const std::string xml = nestingExport(c.levels, c.fanOut, c.bones);
        editorfixtures::writeBytes(m_root + file, std::vector<unsigned char>(xml.begin(), xml.end()));
        manager()->addArmatureFileInfo(file.c_str());
        // Starts after the file has been read, so the lines counted come from building the
        // armature.
        LogCapture log;
        WKArmature* armature = WKArmature::create("a0");
        ASSERT_NE(armature, nullptr) << file;
        EXPECT_EQ(nestedArmatures(armature), c.built) << file;
        if (c.refused) {
            ASSERT_EQ(log.lines().size(), 1u) << file;
            EXPECT_NE(log.lines()[0].find(file), std::string::npos) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty()) << file;
        }
        // Each export calls its outermost armature "a0". Taking this file's data out lets the next
        // case create its own "a0".
        manager()->removeArmatureFileInfo(file.c_str());
    }
}

TEST(ArmatureColliders, ContourVerticesThroughATransform) {
    // Made with new, so the test owns a reference. The array takes its own when the contour is
    // added, which is why both can be released below and still be compared later.
    WKContourData* triangle = new WKContourData();
    for (const WKPoint& p : {WKPoint(0, 0), WKPoint(10, 0), WKPoint(10, 10)}) {
        triangle->addVertex(&p);
    }
    WKContourData* line = new WKContourData();
    for (const WKPoint& p : {WKPoint(-1, -2), WKPoint(3, 4)}) {
        line->addVertex(&p);
    }
    WKArray* contours = WKArray::create();
    contours->addObject(triangle);
    contours->addObject(line);
    triangle->release();
    line->release();

    // No bone is needed: the detector is handed its contours and its transform directly.
    WKColliderDetector* detector = WKColliderDetector::create(nullptr);
    detector->addContourDataList(contours);
    detector->addContourDataList(nullptr);
    // One body for each contour, in order; the null list added nothing.
    ASSERT_EQ(detector->getColliderBodyList()->count(), 2u);
    auto* first = static_cast<ColliderBody*>(detector->getColliderBodyList()->objectAtIndex(0));
    auto* second = static_cast<ColliderBody*>(detector->getColliderBodyList()->objectAtIndex(1));
    EXPECT_EQ(first->getContourData(), triangle);

    // Inactive: nothing moves.
    detector->updateTransform(WKAffineTransformMake(2, 0, 0, 2, 5, 5));
    auto vertex = [](ColliderBody* body, unsigned int i) {
        return static_cast<WKContourVertex2*>(body->getCalculatedVertexList()->objectAtIndex(i));
    };
    // Vertex 1 is (10, 0) in the contour and would be at x 25 after the transform. Zero shows that
    // an inactive detector has not even copied the untransformed value.
    EXPECT_EQ(vertex(first, 1)->x, 0.0f);
    detector->setActive(true);
    detector->updateTransform(WKAffineTransformMake(2, 0, 0, 2, 5, 5));
    // Each point is doubled and then moved by 5, so (10, 10) becomes (25, 25). In the second body
    // (3, 4) becomes (11, 13).
    const float expected[][2] = {{5, 5}, {25, 5}, {25, 25}};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(vertex(first, i)->x, expected[i][0]);
        EXPECT_FLOAT_EQ(vertex(first, i)->y, expected[i][1]);
    }
    EXPECT_FLOAT_EQ(vertex(second, 1)->x, 11.0f);
    EXPECT_FLOAT_EQ(vertex(second, 1)->y, 13.0f);
}

// The colliders of the shown display follow the bone and the armature,
// relative to the texture's pivot; a hidden display's stay where they were.
TEST_F(ArmatureDisplays, CollidersFollowTheBone) {
    armtest::addTexture(manager(), "bar", 0.5f, 0.5f, {{WKPoint(-10, -5), WKPoint(10, -5), WKPoint(10, 5)}});
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{0, "bar.png"}, {0, "dot.png"}});
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
    ArmatureBuilder::frame(track, 0, 0.0f, 0.0f);
    ArmatureBuilder::frame(track, 10, 100.0f, 0.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    armature->setPosition(WKPoint(30.0f, 40.0f));
    WKBone* bone = armature->getBone("bone");
    armature->getAnimation()->play("m");
    // The armature is in no scene, so no drawn frame asks for its transform. It is asked for by
    // hand here, ahead of the update whose expected points include the position (30, 40).
    armature->nodeToParentTransform();
    armature->update(kFrame);  // the bone at x 10
    WKArray* bodies = bone->getColliderBodyList();
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(bodies->count(), 1u);
    auto* body = static_cast<ColliderBody*>(bodies->objectAtIndex(0));
    // Armature, bone and contour offsets add up: 30 + 10 - 10 gives x 30 and 40 + 0 - 5 gives y 35
    // for the first vertex.
    expectPoints(computed(body), {WKPoint(30, 35), WKPoint(50, 35), WKPoint(50, 45)});

    // Another display: no bodies, and the old ones keep their values.
    bone->getDisplayManager()->setForceChangeDisplay(true);
    bone->changeDisplayWithIndex(1, true);
    // No texture data was added for "dot.png", and the bone answers with null here, not with an
    // empty list.
    EXPECT_EQ(bone->getColliderBodyList(), nullptr);
    armature->update(kFrame);
    // The second step takes the bone on to x 20. Had the hidden display followed, its points would
    // now run from x 40 to 60.
    expectPoints(computed(body), {WKPoint(30, 35), WKPoint(50, 35), WKPoint(50, 45)});
}

// A particle display is driven by its bone and drawn by the armature.
TEST_F(ArmatureDisplays, ParticleDisplayFollowsItsBone) {
    writeSpark();
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{2, "sheets/spark.plist"}});
    WKMovementData* m = builder.movement("m", 11, 0, 10, true);
    WKMovementBoneData* track = ArmatureBuilder::track(m, "bone");
    ArmatureBuilder::frame(track, 0, 0.0f, 20.0f);
    ArmatureBuilder::frame(track, 10, 100.0f, 20.0f);
    WKArmature* armature = make(builder);
    ASSERT_NE(armature, nullptr);
    scene->addChild(armature);
    armature->getAnimation()->play("m");
    // Playing the movement is enough to bring the display up; the test never picks an index or
    // steps the armature before this.
    auto* particles = dynamic_cast<WKParticleSystemQuad*>(armature->getBone("bone")->getDisplayRenderNode());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getParent(), armature);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    // Five of the track's ten frames have passed, so x is halfway from 0 to 100. The y value is 20
    // in both key frames and stays put.
    EXPECT_NEAR(particles->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(particles->getPosition().y, 20.0f, 1e-3f);
    EXPECT_GT(particles->getParticleCount(), 0u);
    EXPECT_GE(drawsOfOneFrame(), 1u);
    scene->removeChild(armature);
}

// An armature let go before it draws (never entered, or entered and taken
// out at once) goes with the frame's pool; its particle display, held past
// it, points at no parent.
TEST_F(ArmatureDisplays, ParticleDisplayLetGoWithinAFramePointsAtNoFreedArmature) {
    writeSpark();
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", {{2, "sheets/spark.plist"}});
    builder.registerWith(manager());
    for (bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered" : "not entered");
        WKArmature* armature = WKArmature::create("hero");
        ASSERT_NE(armature, nullptr);
        armature->getBone("bone")->changeDisplayWithIndex(0, true);
        auto* particles = dynamic_cast<WKParticleSystemQuad*>(armature->getBone("bone")->getDisplayRenderNode());
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->getParent(), armature);
        if (entered) {
            scene->addChild(armature);
            scene->removeChild(armature);
        }
        // The extra reference keeps the particle system alive when the armature goes with the pool
        // during the next frame, so its parent pointer can be read afterwards. The release below
        // gives it back.
        particles->retain();
        frame();
        EXPECT_EQ(particles->getParent(), nullptr);
        particles->release();
        // And dropped with the pool, as an unheld display is.
        WKArmature::create("hero")->getBone("bone")->changeDisplayWithIndex(0, true);
        frame();
    }
}

// The particle displays of one build share one bound of particles, each
// system counted as at least a fixed charge; the displays past it are left
// empty, and one line names the armature's file.
TEST_F(ArmatureDisplays, ParticleDisplaysOfABuildShareOneBound) {
    writeSpark();
    // The number of systems that fit when each is counted at the fixed charge. The effect asks for
    // just 20 particles, so counting those alone would let more systems through than this.
    const unsigned int systems = WKArmature::kMaxBuildParticles / WKArmature::kParticleSystemCharge;
    // Ten entries more than the bound has room for.
    std::vector<armtest::Display> displays(systems + 10, {2, "sheets/spark.plist"});
    ArmatureBuilder builder("hero");
    builder.bone("bone", "", displays);
    // Registered by hand instead of through make(), because the file name has to be attached to
    // the armature for the log line to quote it.
    manager()->addArmatureData("hero", builder.armature(), "effects.ExportJson");
    manager()->addAnimationData("hero", builder.animation());
    LogCapture log;
    WKArmature* armature = WKArmature::create("hero");
    ASSERT_NE(armature, nullptr);
    WKArray* list = armature->getBone("bone")->getDisplayManager()->getDecorativeDisplayList();
    // A refused display keeps its entry, so the later indices do not shift.
    ASSERT_EQ(list->count(), systems + 10);
    unsigned int made = 0;
    for (unsigned int i = 0; i < list->count(); ++i) {
        made += static_cast<WKDecorativeDisplay*>(list->objectAtIndex(i))->getDisplay() ? 1 : 0;
    }
    EXPECT_EQ(made, systems);
    // Ten displays were refused, but the build reports them in a single line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"hero\" from \"effects.ExportJson\""), std::string::npos) << log.lines()[0];
}
