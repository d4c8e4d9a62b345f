/*
 * Exercises how one animation track is read from JSON or from the binary editor form, how it finds
 * its target widget, and how it plays through the action manager or is set to a point in time.
 * Fixture trees built here are turned into a node by jsonNode or binaryNode, and the frames read
 * are compared as one line of text from describe. Reading comes first, then setUnitTime builds the
 * actions, and only then can a track play. Playing tests advance the director with frame(), while
 * timeline tests call updateActionToTimeLine directly and need no scene. The fixture owns the
 * nodes and releases them at the end of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/base/WKPoolManager.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKScene.h"
#include "extensions/gui/base/Widget.h"
#include "tests/extensions/reader/actions/ActionTestSupport.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;
using namespace wick::extension;
using namespace actiontest;
using editorfixtures::num;
using editorfixtures::str;

namespace {

// An object with members in the given order.
FixtureValue entry(std::vector<std::pair<std::string, FixtureValue>> members) {
    // The order of the members is kept and a key may come twice; the stored-order test below
    // depends on both.
    FixtureValue value = FixtureValue::object();
    for (auto& member : members) {
        value.set(member.first, member.second);
    }
    return value;
}

FixtureValue numbers(std::vector<double> values) {
    FixtureValue array = FixtureValue::array();
    for (double v : values) {
        array.add(num(v));
    }
    return array;
}

// The same tree serves both forms, so one case can be read as JSON text or as binary nodes.
FixtureValue trackOf(int tag, std::vector<FixtureValue> entries) {
    FixtureValue frames = FixtureValue::array();
    for (const FixtureValue& e : entries) {
        frames.add(e);
    }
    return entry({{"ActionTag", num(tag)}, {"actionframelist", frames}});
}

// Nodes made by a test live to its end, across frames (which drain the
// autorelease pool).
class ActionNodeTest : public DirectorTestEnv {
protected:
    // Nodes go before the base tears down, since each still holds a reference to the widget it
    // found.
    void TearDown() override {
        for (ActionNode* node : m_nodes) {
            node->release();
        }
        DirectorTestEnv::TearDown();
    }
    // The parsed document dies on return, so the node must not keep pointers into it. Without a
    // root the track finds no target, which is enough for tests that only look at the frames read.
    ActionNode* jsonNode(const FixtureValue& track, WKObject* root = nullptr) {
        std::unique_ptr<rapidjson::Document> document = parse(track);
        ActionNode* node = kept(new ActionNode());
        node->initWithDictionary(*document, root);
        return node;
    }
    ActionNode* binaryNode(const FixtureValue& track, WKObject* root = nullptr) {
        // The track is wrapped in an object under the name "track" because child() searches the
        // children of the file's root. The file and its loader are gone once this returns, as with
        // the JSON document.
        BinaryFile file(entry({{"track", track}}));
        EXPECT_TRUE(file.ok());
        ActionNode* node = kept(new ActionNode());
        node->initWithBinary(file.loader(), file.child("track"), root);
        return node;
    }
    // Takes over the one reference that new gave; callers must not release the node themselves.
    ActionNode* kept(ActionNode* node) {
        m_nodes.push_back(node);
        return node;
    }
    // A track over the widget (given the track's tag) with its actions built.
    ActionNode* nodeOver(ui::Widget* widget, const AnimationSection::Track& model, float unitTime) {
        // The tag must be on the widget before the track is read, because reading looks the target
        // up by tag.
        widget->setActionTag(model.actionTag);
        ActionNode* node = jsonNode(AnimationSection::track(model, AnimationSection::kJson), widget);
        // Reading alone leaves the frames without a time scale; setting the unit time is what
        // builds the spawn.
        node->setUnitTime(unitTime);
        return node;
    }
    // A widget in a running scene.
    ui::Widget* runningWidget() {
        WKScene* scene = WKScene::create();
        director->runWithScene(scene);
        ui::Widget* widget = ui::Widget::create();
        scene->addChild(widget);
        // One frame runs before the widget is handed out, so tests count their own frames from a
        // scene that is already up.
        frame();
        return widget;
    }

private:
    // One owned reference per entry, dropped in TearDown.
    std::vector<ActionNode*> m_nodes;
};

// The key order matters to the binary form: index, easing and parameters come before the values, x
// before y, and red last. Opacity 300 and red 259 lie outside a byte and wrap: 300 - 256 = 44 and
// 259 - 256 = 3.
const FixtureValue kFullEntry = entry({{"frameid", num(7)},
                                       {"tweenType", num(9)},
                                       {"tweenParameter", numbers({0.5, 1})},
                                       {"positionx", num(1)},
                                       {"positiony", num(2)},
                                       {"scalex", num(3)},
                                       {"scaley", num(4)},
                                       {"rotation", num(45)},
                                       {"opacity", num(300)},
                                       {"colorb", num(1)},
                                       {"colorg", num(2)},
                                       {"colorr", num(259)}});
// Kinds appear in the order of the node's frame lists, not of the keys, so this text fits both
// forms although they make their frames differently.
const char* const kFullFrames =
    "move@7 e9 [0.5 1] (1,2) | scale@7 e9 [0.5 1] (3,4) | rotation@7 e9 [0.5 1] 45 | tint@7 e9 [0.5 1] (3,2,1) | "
    "fade@7 e9 [0.5 1] 44";

}  // namespace

// In JSON a frame is made when its leading key is present: positionx, scalex, rotation, opacity or
// colorr. Partner keys that are missing read as 0, and partner keys alone make nothing, so
// positiony with colorg gives an empty line. Presence is what counts, not type: a null rotation
// still makes a frame with value 0. A wrongly typed easing parameter becomes 0 instead of being
// dropped, so the later ones keep their places: 1, "x", null, 2 reads as [1 0 0 2].
TEST_F(ActionNodeTest, AJsonFrameEntryMakesOneFramePerValueKeyItCarries) {
    struct Case {
        const char* label;
        FixtureValue entry;
        const char* frames;
    };
    const Case cases[] = {
        {"every kind", kFullEntry, kFullFrames},
        {"move, scale and fade share index and easing",
         entry({{"frameid", num(3)}, {"tweenType", num(2)}, {"positionx", num(5)}, {"scalex", num(2)},
                {"opacity", num(10)}}),
         "move@3 e2 [] (5,0) | scale@3 e2 [] (2,0) | fade@3 e2 [] 10"},
        {"scale y defaults to 0", entry({{"scalex", num(3)}}), "scale@0 e0 [] (3,0)"},
        {"missing colour components are 0", entry({{"frameid", num(4)}, {"colorr", num(10)}}),
         "tint@4 e0 [] (10,0,0)"},
        {"only the x key makes a move", entry({{"positiony", num(2)}, {"colorg", num(9)}}), ""},
        {"values of the wrong type read as defaults",
         entry({{"frameid", str("5")}, {"tweenType", num(1.5)}, {"tweenParameter", FixtureValue::array()
                                                                                      .add(num(1))
                                                                                      .add(str("x"))
                                                                                      .add(FixtureValue::null())
                                                                                      .add(num(2))},
                {"positionx", str("abc")}, {"positiony", FixtureValue::boolean(true)}}),
         "move@0 e0 [1 0 0 2] (0,0)"},
        {"a null value still triggers its frame", entry({{"rotation", FixtureValue::null()}}), "rotation@0 e0 [] 0"},
        {"an entry that is no object", num(5), ""},
    };
    for (const Case& c : cases) {
        // No root is passed, so these cases check reading alone; target lookup has its own test.
        EXPECT_EQ(describe(jsonNode(trackOf(0, {c.entry}))), c.frames) << c.label;
    }
}

// The binary form walks the keys as stored and makes a frame at the closing key of a kind:
// positiony, scaley, rotation, opacity or colorr. Whatever has been read by then goes into the
// frame, and what has not keeps its default, 0 for x but 255 for green and blue.
TEST_F(ActionNodeTest, ABinaryFrameEntryMakesItsFramesInStoredKeyOrder) {
    struct Case {
        const char* label;
        FixtureValue entry;
        const char* frames;
    };
    // In the case with repeated keys, the first positiony makes move@0 with [1 2] and (1,2). Then
    // index 9, easing 4 and a further parameter 3 are read; the parameters are appended, not
    // replaced, and x is still 1, so the second positiony makes move@9 e4 [1 2 3] (1,5). Number
    // texts are read as far as they go: "12abc" gives 12, "abc" gives 0, an index too large stops
    // at 2147483647, and "1e999" gives 0.
    const Case cases[] = {
        {"every kind, in the editor's order", kFullEntry, kFullFrames},
        {"missing colour components are 255", entry({{"frameid", num(4)}, {"colorr", num(10)}}),
         "tint@4 e0 [] (10,255,255)"},
        {"red first makes the tint before green and blue are read",
         entry({{"colorr", num(3)}, {"colorg", num(2)}, {"colorb", num(1)}}), "tint@0 e0 [] (3,255,255)"},
        {"y before x", entry({{"positiony", num(2)}, {"positionx", num(1)}}), "move@0 e0 [] (0,2)"},
        {"x alone makes no move", entry({{"positionx", num(1)}}), ""},
        {"scale x alone makes no scale", entry({{"scalex", num(3)}}), ""},
        {"index, easing and parameters as they stand when the frame is made",
         entry({{"tweenParameter", numbers({1, 2})},
                {"positionx", num(1)},
                {"positiony", num(2)},
                {"frameid", num(9)},
                {"tweenType", num(4)},
                {"tweenParameter", numbers({3})},
                {"positiony", num(5)}}),
         "move@0 e0 [1 2] (1,2) | move@9 e4 [1 2 3] (1,5)"},
        {"texts that are no numbers, or too large",
         entry({{"frameid", str("99999999999")}, {"tweenType", str("abc")}, {"rotation", str("1e999")},
                {"opacity", str("12abc")}}),
         "rotation@2147483647 e0 [] 0 | fade@2147483647 e0 [] 12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(binaryNode(trackOf(0, {c.entry}))), c.frames) << c.label;
    }
}

// A track keeps at most the bound's frames, in either form, and says so once.
TEST_F(ActionNodeTest, ATrackPastTheFrameBoundKeepsItsFirstFramesWithOneLine) {
    struct Case {
        const char* label;
        bool binary;
        int entries;
        // Rotation keys per entry (the binary form reads them all).
        int rotations;
    };
    // JSON can make only one rotation per entry and needs more entries than the bound. The binary
    // form passes it with few entries, as 70 * 240 = 16800 rotations, so a limit on entries alone
    // would not hold there.
    const Case cases[] = {{"json, one rotation per entry", false, ActionNode::kMaxFrames + 100, 1},
                          {"binary, 240 rotations per entry", true, 70, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<FixtureValue> list;
        for (int i = 0; i < c.entries; ++i) {
            FixtureValue e = entry({{"frameid", num(i)}});
            for (int r = 0; r < c.rotations; ++r) {
                // Repeats the same key within the entry on purpose; the binary reader makes a
                // frame for each repeat.
                e.set("rotation", num(r));
            }
            list.push_back(e);
        }
        // Capturing starts before the node is made, since the line is logged while the track is
        // read.
        LogCapture log;
        ActionNode* node = c.binary ? binaryNode(trackOf(7, list)) : jsonNode(trackOf(7, list));
        EXPECT_EQ(node->getFrames(kActionFrameRotation)->count(), static_cast<unsigned int>(ActionNode::kMaxFrames));
        // An assert, because the next check reads the first line and there must be one.
        ASSERT_EQ(log.lines().size(), 1u);
        // The message counts the entries of the track, not the frames made from them: 70 for the
        // binary case.
        EXPECT_NE(log.lines()[0].find("action tag 7 has " + std::to_string(c.entries) + " frame entries"),
                  std::string::npos)
            << log.lines()[0];
    }
}

// The tree is root (1) with children first (5) and second (5), and deep (7) below first. Tag 5
// must give first, and tag 7 must be found below a child as well as from a root further down.
TEST_F(ActionNodeTest, TheTrackFindsTheFirstWidgetWithItsTagAndHoldsIt) {
    ui::Widget* root = ui::Widget::create();
    root->setActionTag(1);
    ui::Widget* first = ui::Widget::create();
    first->setActionTag(5);
    ui::Widget* deep = ui::Widget::create();
    deep->setActionTag(7);
    ui::Widget* second = ui::Widget::create();
    second->setActionTag(5);
    root->addChild(first);
    first->addChild(deep);
    root->addChild(second);

    struct Case {
        int tag;
        WKObject* root;
        WKObject* target;
    };
    WKNode* plain = WKNode::create();
    // Tag 99 is on no widget, a plain node is not a widget and so never matches, and a null root
    // has nothing to search.
    const Case cases[] = {
        {1, root, root}, {5, root, first}, {7, root, deep}, {7, first, deep}, {99, root, nullptr},
        {0, plain, nullptr}, {1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because nodes of earlier cases live on and still hold their
        // targets; deep is found twice.
        const unsigned int before = c.target ? c.target->retainCount() : 0;
        ActionNode* node = jsonNode(trackOf(c.tag, {kFullEntry}), c.root);
        // Built before the count is compared, so the check also shows that the actions add no
        // reference of their own to the target.
        node->setUnitTime(0.1f);
        EXPECT_EQ(node->getActionTag(), c.tag);
        EXPECT_EQ(node->getObject(), c.target) << c.tag;
        // The cast of a null target is null, so this line also covers the cases that find nothing.
        EXPECT_EQ(node->getActionNode(), dynamic_cast<WKNode*>(c.target));
        EXPECT_EQ(node->getActionSpawn() != nullptr, c.target != nullptr) << c.tag;
        if (c.target) {
            EXPECT_EQ(c.target->retainCount(), before + 1);
        }
    }

    // The binary track reads its tag like atoi.
    EXPECT_EQ(binaryNode(entry({{"ActionTag", str("12abc")}}))->getActionTag(), 12);
    // Leading blanks are skipped, so " 7" reads as 7 and finds deep.
    EXPECT_EQ(binaryNode(entry({{"ActionTag", str(" 7")}}), root)->getObject(), deep);
}

// Two ways to have nothing to play: frames but no widget with tag 42, and a widget with tag 8 but
// no frame list. Both must refuse to play and count as done, so that whoever waits for the track
// does not wait forever.
TEST_F(ActionNodeTest, ATrackWithoutTargetOrFramesBuildsAndPlaysNothing) {
    ui::Widget* widget = runningWidget();
    widget->setPosition(WKPoint(3, 4));

    ActionNode* orphan = jsonNode(trackOf(42, {kFullEntry}), widget);
    orphan->setUnitTime(0.1f);
    EXPECT_EQ(orphan->getObject(), nullptr);
    EXPECT_EQ(orphan->refreshActionProperty(), nullptr);
    EXPECT_FALSE(orphan->playAction());
    EXPECT_FALSE(orphan->runAction());
    EXPECT_FALSE(orphan->stopAction());
    EXPECT_TRUE(orphan->isActionDoneOnce());
    // At unit time 0.1, 0.7 s is where frame 7 of the full entry sits; a track that had taken the
    // widget as its target would move it from x 3 to 1.
    orphan->updateActionToTimeLine(0.7f);
    EXPECT_FLOAT_EQ(widget->getPosition().x, 3);

    widget->setActionTag(8);
    // Neither track has an actionframelist key at all, which must read like an empty list in both
    // forms.
    for (ActionNode* empty : {jsonNode(entry({{"ActionTag", num(8)}}), widget),
                              binaryNode(entry({{"ActionTag", num(8)}}), widget)}) {
        empty->setUnitTime(0.1f);
        EXPECT_EQ(empty->getObject(), widget);
        EXPECT_EQ(empty->getActionSpawn(), nullptr);
        EXPECT_FALSE(empty->playAction());
        EXPECT_TRUE(empty->isActionDoneOnce());
        EXPECT_EQ(empty->getFirstFrameIndex(), 0);
        EXPECT_EQ(empty->getLastFrameIndex(), 0);
        EXPECT_FALSE(empty->updateActionToTimeLine(0.0f));
    }
    // Checked last, so it covers the refused plays of the orphan and of both empty tracks.
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(widget), 0u);
}

// The spawn lasts from the first frame to the last, not from index 0: frames 5 and 15 at 0.1 s
// give (15 - 5) * 0.1 = 1 s. Since the first step drops its delta, n frames after play mean n - 1
// steps of 1/60 s: after 31 frames 0.5 s have passed and x is 10 + 100 * 0.5 = 60.
TEST_F(ActionNodeTest, EachKindJumpsToItsFirstFrameThenTakesEachLaterFrameInItsTime) {
    struct Sample {
        int frames;  // frames of 1/60 s run since play
        float x;
    };
    struct Case {
        const char* label;
        std::vector<AnimationSection::Frame> frames;
        float unitTime;
        float spawnDuration;
        std::vector<Sample> samples;
    };
    // With frames 0, 6 and 12 each leg takes 0.6 s: 19 frames are 0.3 s, half way up at 30; 37 are
    // 0.6 s, at 60; 55 are 0.9 s, half way back at 30; 74 are past the 1.2 s.
    const Case cases[] = {
        // The first step after a start drops its delta; the second jumps to
        // frame 5 and moves 1/60 s toward frame 15.
        {"ascending", {moveFrame(5, 10, 0), moveFrame(15, 110, 0)}, 0.1f, 1.0f,
         {{1, 0}, {2, 10 + 100.0f / 60}, {31, 60}, {61, 110}, {70, 110}}},
        {"three frames", {moveFrame(0, 0, 0), moveFrame(6, 60, 0), moveFrame(12, 0, 0)}, 0.1f, 1.2f,
         {{19, 30}, {37, 60}, {55, 30}, {74, 0}}},
        // A frame whose index is not after its predecessor's applies at once.
        {"descending indexes", {moveFrame(15, 10, 0), moveFrame(5, 110, 0)}, 0.1f, 0.0f, {{2, 110}}},
        {"negative unit time", {moveFrame(5, 10, 0), moveFrame(15, 110, 0)}, -0.1f, 0.0f, {{2, 110}}},
        {"zero unit time", {moveFrame(5, 10, 0), moveFrame(15, 110, 0)}, 0.0f, 0.0f, {{2, 110}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui::Widget* widget = runningWidget();
        ActionNode* node = nodeOver(widget, track(1, c.frames), c.unitTime);
        // A negative unit time must not be kept, or the durations would turn negative; it ends up
        // behaving like the zero case.
        EXPECT_GE(node->getUnitTime(), 0.0f);
        ASSERT_NE(node->getActionSpawn(), nullptr);
        EXPECT_NEAR(node->getActionSpawn()->getDuration(), c.spawnDuration, 1e-5f);
        ASSERT_TRUE(node->playAction());
        EXPECT_FALSE(node->isActionDoneOnce());
        // Counts on across the samples of a case, so their frame numbers must ascend.
        int run = 0;
        for (const Sample& s : c.samples) {
            for (; run < s.frames; ++run) {
                frame();
            }
            EXPECT_NEAR(widget->getPosition().x, s.x, 0.05f) << "after " << s.frames << " frames";
        }
        // Holds because the last sample of each case lies past the end of its track.
        EXPECT_TRUE(node->isActionDoneOnce());
    }
}

TEST_F(ActionNodeTest, AllKindsRunSideBySideAndTheSpawnLastsAsLongAsTheLongest) {
    ui::Widget* widget = runningWidget();
    ActionNode* node = nodeOver(
        widget,
        track(1, {moveFrame(0, 0, 0), moveFrame(10, 100, 50), scaleFrame(0, 1, 1), scaleFrame(20, 3, 2),
                  rotationFrame(0, 0), rotationFrame(5, 400), fadeFrame(0, 0), fadeFrame(10, 255),
                  tintFrame(0, 255, 255, 255), tintFrame(20, 0, 100, 200)}),
        0.1f);
    EXPECT_NEAR(node->getActionSpawn()->getDuration(), 2.0f, 1e-5f);
    node->playAction();
    // 62 frames make 61 steps, about 1.017 s: move, fade and rotation are through, while scale and
    // tint, 20 * 0.1 = 2 s long, are about half way. Scale x is then 1 + 2 * 0.508, close to 2.
    for (int i = 0; i < 62; ++i) {
        frame();
    }
    EXPECT_FLOAT_EQ(widget->getPosition().x, 100);
    EXPECT_FLOAT_EQ(widget->getPosition().y, 50);
    EXPECT_FLOAT_EQ(widget->getRotation(), 400);  // turned by the difference, past a full turn
    EXPECT_EQ(widget->getOpacity(), 255);
    EXPECT_NEAR(widget->getScaleX(), 2, 0.05f);
    EXPECT_FALSE(node->isActionDoneOnce());
    // Now 123 frames or 122 steps, about 2.03 s, just past the end of the longest kinds.
    for (int i = 0; i < 61; ++i) {
        frame();
    }
    EXPECT_TRUE(node->isActionDoneOnce());
    EXPECT_FLOAT_EQ(widget->getScaleX(), 3);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 2);
    EXPECT_EQ(widget->getColor().r, 0);
    EXPECT_EQ(widget->getColor().g, 100);
    EXPECT_EQ(widget->getColor().b, 200);
}

// A restart must replace the action already on the widget; two at once would both write its
// position. The count of running actions shows this for playAction and runAction alike.
TEST_F(ActionNodeTest, PlayingAgainRestartsTheTrackInsteadOfRunningItTwice) {
    ui::Widget* widget = runningWidget();
    ActionNode* node = nodeOver(widget, track(1, {moveFrame(0, 0, 0), moveFrame(10, 100, 0)}), 0.1f);
    WKActionManager* actions = director->getActionManager();
    ASSERT_TRUE(node->playAction());
    for (int i = 0; i < 31; ++i) {
        frame();
    }
    EXPECT_NEAR(widget->getPosition().x, 50, 0.05f);
    ASSERT_TRUE(node->playAction());
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(widget), 1u);
    ASSERT_TRUE(node->runAction());
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(widget), 1u);
    // One frame for the dropped delta and one real step: x is back near the start at 100 / 60, not
    // going on from 50.
    for (int i = 0; i < 2; ++i) {
        frame();
    }
    EXPECT_NEAR(widget->getPosition().x, 100.0f / 60, 0.05f);

    // Stopping takes the action off the widget where it stands; it neither finishes the track nor
    // counts as done.
    EXPECT_TRUE(node->stopAction());
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(widget), 0u);
    const float stoppedAt = widget->getPosition().x;
    frame();
    EXPECT_FLOAT_EQ(widget->getPosition().x, stoppedAt);
    EXPECT_FALSE(node->isActionDoneOnce());

    // A new unit time rebuilds the track; a run still going goes on alone.
    node->playAction();
    frame();
    // The rebuilt spawn lasts 10 * 0.05 = 0.5 s and has not been played, so the node answers done,
    // although the manager still runs the action started before.
    node->setUnitTime(0.05f);
    EXPECT_TRUE(node->isActionDoneOnce());
    EXPECT_NEAR(node->getActionSpawn()->getDuration(), 0.5f, 1e-5f);
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(widget), 1u);
}

// The answer is true only when the time lies on a frame or between two. Before the first frame its
// value is applied but the answer is false; after the last frame nothing is applied. The widget is
// in no scene, as no action has to run.
TEST_F(ActionNodeTest, TheTimeLineSetsTheTargetToAnyPointInTime) {
    ui::Widget* widget = ui::Widget::create();
    // Frame 15 eases in quadratically.
    ActionNode* node = nodeOver(widget, track(1, {moveFrame(5, 100, 0), moveFrame(15, 200, 0, 4)}), 0.1f);
    struct Case {
        float time;
        float x;
        bool result;
    };
    const Case cases[] = {
        {0.2f, 100, false},  // before the first frame: its value
        {0.5f, 100, true},   // at frame 5
        {1.0f, 125, true},   // half way, eased: 100 + 100 * 0.5^2
        {1.5f, 200, true},   // at frame 15
        {2.0f, 7, false},    // after the last frame: left alone
        {-1.0f, 100, false},
    };
    for (const Case& c : cases) {
        // Put back to 7 before each time, so a call that leaves the widget alone can be told from
        // one that sets it.
        widget->setPosition(WKPoint(7, 7));
        EXPECT_EQ(node->updateActionToTimeLine(c.time), c.result) << c.time;
        EXPECT_FLOAT_EQ(widget->getPosition().x, c.x) << c.time;
    }

    // Rotations between frames turn by the difference.
    ActionNode* turn = nodeOver(widget, track(1, {rotationFrame(0, 30), rotationFrame(10, 390)}), 0.1f);
    widget->setRotation(0);
    // Half way from 30 to 390 is 30 + 360 * 0.5 = 210; taking the shorter way round would not turn
    // it at all.
    EXPECT_TRUE(turn->updateActionToTimeLine(0.5f));
    EXPECT_FLOAT_EQ(widget->getRotation(), 210);

    // Without a unit time every frame sits at 0.
    ActionNode* flat = nodeOver(widget, track(1, {moveFrame(5, 100, 0), moveFrame(15, 200, 0)}), 0.0f);
    // Frames 5 and 15 both sit at 0 here, and the first one wins: x is 100, not 200. Any later
    // time is after the last frame.
    EXPECT_TRUE(flat->updateActionToTimeLine(0.0f));
    EXPECT_FLOAT_EQ(widget->getPosition().x, 100);
    widget->setPosition(WKPoint(7, 7));
    EXPECT_FALSE(flat->updateActionToTimeLine(0.5f));
    EXPECT_FLOAT_EQ(widget->getPosition().x, 7);
}

// Each kind is set in list order and may overwrite the answer of the one before. Move gives true
// and fade then false, so the call answers false, yet both values are applied.
TEST_F(ActionNodeTest, TheTimeLineAnswerIsThatOfTheLastKindThatStoppedAtAFrame) {
    ui::Widget* widget = ui::Widget::create();
    // Move (kind 0) is between frames at 0.5 s, fade (kind 4) before its first.
    ActionNode* node =
        nodeOver(widget, track(1, {moveFrame(0, 0, 0), moveFrame(10, 100, 0), fadeFrame(20, 40)}), 0.1f);
    // Starts away from 40, so the check below shows that fade applied its first value despite the
    // false answer.
    widget->setOpacity(255);
    EXPECT_FALSE(node->updateActionToTimeLine(0.5f));
    EXPECT_FLOAT_EQ(widget->getPosition().x, 50);
    EXPECT_EQ(widget->getOpacity(), 40);

    ActionNode* swapped =
        nodeOver(widget, track(1, {moveFrame(20, 0, 0), fadeFrame(0, 0), fadeFrame(10, 200)}), 0.1f);
    // The other way round: move is before its first frame (false, x 0), then fade is half way to
    // 200 (true, 100), and the later answer stands.
    EXPECT_TRUE(swapped->updateActionToTimeLine(0.5f));
    EXPECT_EQ(widget->getOpacity(), 100);
    EXPECT_FLOAT_EQ(widget->getPosition().x, 0);

    // Kinds whose frames all lie before the time leave the answer alone.
    EXPECT_FALSE(swapped->updateActionToTimeLine(5.0f));
}

// The range takes the smallest first index and the largest last index over the kinds that have
// frames: fade 4 to 9 and move 6 to 7 give 4 to 9. The cases far above and below 0 make sure a
// kind without frames does not pull the range to 0; only a track with no frames at all gives 0, 0.
TEST_F(ActionNodeTest, TheFrameRangeSpansTheKindsFirstAndLastFrames) {
    struct Case {
        std::vector<AnimationSection::Frame> frames;
        int first;
        int last;
    };
    const Case cases[] = {
        {{moveFrame(3, 0, 0), fadeFrame(12, 0)}, 3, 12},
        {{fadeFrame(4, 0), fadeFrame(9, 0), moveFrame(6, 0, 0), moveFrame(7, 0, 0)}, 4, 9},
        {{moveFrame(100000, 0, 0), moveFrame(100005, 0, 0)}, 100000, 100005},
        {{moveFrame(-5, 0, 0), moveFrame(-2, 0, 0)}, -5, -2},
        {{moveFrame(10, 0, 0), moveFrame(5, 0, 0)}, 10, 5},  // file order is taken as ascending
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        ActionNode* node = jsonNode(AnimationSection::track(track(1, c.frames), AnimationSection::kJson));
        EXPECT_EQ(node->getFirstFrameIndex(), c.first);
        EXPECT_EQ(node->getLastFrameIndex(), c.last);
    }
}

TEST_F(ActionNodeTest, FramesAtTheEndsOfTheIntRangeGiveFiniteDurations) {
    ui::Widget* widget = ui::Widget::create();
    // Written as a subtraction because 2147483648 does not fit an int.
    const int kMin = -2147483647 - 1;
    const int kMax = 2147483647;
    ActionNode* node = nodeOver(widget, track(1, {moveFrame(kMin, 0, 0), moveFrame(kMax, 100, 0)}), 0.1f);
    ASSERT_NE(node->getActionSpawn(), nullptr);
    // The span is 4294967295 indexes, more than an int holds, so the difference must not be taken
    // in int. Times 0.1 it is 429496729.5; the wide tolerance allows for float, whose neighbours
    // are 32 apart at that size.
    EXPECT_NEAR(node->getActionSpawn()->getDuration(), 429496729.5f, 100.0f);
    // Time 0 lies half way between the two ends, so x is half of 100.
    EXPECT_TRUE(node->updateActionToTimeLine(0.0f));
    EXPECT_NEAR(widget->getPosition().x, 50, 0.01f);
}
