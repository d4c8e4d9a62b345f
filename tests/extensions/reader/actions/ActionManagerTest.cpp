/*
 * Checks how the ActionManager loads animation lists from JSON and binary files, files them under
 * a name, and hands out objects whose tracks hold widgets and frames. Animations are mostly
 * described once as AnimationSection values and loaded in either form, then read back through
 * objectAt and nodeAt or compared as text through describe. The manager is a shared instance, so
 * its lists would outlast a test: names loaded through loadAs or passed to remember are collected,
 * and TearDown has them forgotten. A further group of tests feeds in sections that are empty,
 * mistyped or damaged, and others cover lifetime and the cost of finding widgets.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "extensions/gui/base/Widget.h"
#include "tests/support/LogCapture.h"
#include "tests/extensions/reader/actions/ActionTestSupport.h"
#include "tests/support/DirectorTestEnv.h"
#include "tools/editor-fixtures/MalformedCsb.h"

using namespace wick;
using namespace wick::extension;
using namespace actiontest;
using editorfixtures::MalformedCsb;
using editorfixtures::num;
using editorfixtures::str;

namespace {

// Tests that hold for both readers loop over this array.
const AnimationSection::Form kForms[] = {AnimationSection::kJson, AnimationSection::kBinary};

const char* formName(AnimationSection::Form form) {
    return form == AnimationSection::kJson ? "json" : "binary";
}

// Widgets of action tags 1 (the root), 2 and 3.
ui::Widget* tree() {
    ui::Widget* root = ui::Widget::create();
    root->setActionTag(1);
    for (int tag : {2, 3}) {
        ui::Widget* child = ui::Widget::create();
        child->setActionTag(tag);
        // The parent keeps the child alive from here on, so the whole tree lasts as long as its
        // root.
        root->addChild(child);
    }
    return root;
}

// Two animations over the tree: every kind of frame, easing with
// parameters, a Bezier curve, a track without a widget and one without
// frames.
std::vector<AnimationSection::Animation> richModel() {
    AnimationSection::Frame bezier = moveFrame(12, -4.5, 8.25, -1);
    bezier.tweenParameters = {0, 0.25, 0.75, 1};
    AnimationSection::Frame combined = moveFrame(20, 1, 2, 26);
    // One frame carrying all five values loads as five frames at index 20, one for each kind, all
    // with the same easing.
    combined.scale = std::make_pair(0.5, 2.0);
    combined.rotation = -90;
    // Out of byte range on purpose: it reads back as 300 - 256 = 44.
    combined.opacity = 300;
    combined.color = std::array<int, 3>{10, 20, 30};
    // The largest frame span is 0 to 20, so the total time is 20 * 0.05 = 1. Tag 9 has no widget
    // in tree(), and the track for tag 1 has no frames.
    AnimationSection::Animation walk = animation(
        "walk", 0.05,
        {track(2, {moveFrame(0, 10, 20), bezier, combined}),
         track(3, {scaleFrame(3, 1, 1), rotationFrame(5, 45, 7), fadeFrame(8, 128, 21), tintFrame(9, 255, 0, 128, 30)}),
         track(9, {moveFrame(0, 0, 0)}), track(1, {})});
    walk.loop = true;
    // Frames 0 to 40 give 40 * 0.2 = 8, and the 720 degrees must come through as two whole turns.
    AnimationSection::Animation idle = animation("idle", 0.2, {track(1, {rotationFrame(0, 0), rotationFrame(40, 720)})});
    return {walk, idle};
}

// Collects the file names a test loads so that the shared manager holds none of them once the test
// is over.
class ActionManagerTest : public DirectorTestEnv {
protected:
    void TearDown() override {
        // The lists go before the base class tears down its environment, since their tracks may
        // still hold widgets.
        forget(m_files);
        DirectorTestEnv::TearDown();
    }
    // Loads the animations in the given form and returns the manager's list. The name is noted
    // before the load, so it is forgotten afterwards whatever the load does. Loading the same name
    // again replaces the list, so an earlier result must be retained if it is still needed.
    WKArray* loadAs(const std::string& fileName, const std::vector<AnimationSection::Animation>& animations,
                    AnimationSection::Form form, WKObject* root = nullptr) {
        m_files.push_back(fileName);
        return load(fileName.c_str(), animations, form, root);
    }
    // For tests that call the manager's init methods themselves and so bypass loadAs.
    void remember(const std::string& fileName) { m_files.push_back(fileName); }

private:
    std::vector<std::string> m_files;
};

}  // namespace

// The key is the part of the path after the last slash, with its extension. So "a/ui.json" and
// "b/c/ui.json" collide, any folder finds the list, and "ui" finds nothing.
TEST_F(ActionManagerTest, FilesOfOneNameInDifferentFoldersShareOneKeyAndTheLastReadWins) {
    for (AnimationSection::Form form : kForms) {
        SCOPED_TRACE(formName(form));
        WKArray* first = loadAs("a/ui.json", {animation("first", 0.1, {})}, form);
        ASSERT_NE(first, nullptr);
        ActionObject* old = objectAt(first, 0);
        // Without this reference the object could be gone by the time its count is read below.
        old->retain();
        WKArray* second = loadAs("b/c/ui.json", {animation("second", 0.1, {}), animation("third", 0.1, {})}, form);
        ASSERT_NE(second, nullptr);
        // Draining the pool drops the references it still holds, so the counts below show only
        // those of the manager and the test.
        WKPoolManager::sharedPoolManager()->pop();  // the lists were autoreleased when made
        EXPECT_EQ(ActionManager::getInstance()->getActionObjects("ui.json"), second);
        EXPECT_EQ(ActionManager::getInstance()->getActionObjects("x/y/ui.json"), second);
        ASSERT_EQ(second->count(), 2u);
        EXPECT_STREQ(objectAt(second, 0)->getName(), "second");
        EXPECT_STREQ(objectAt(second, 1)->getName(), "third");
        // The one reference left is the test's own, taken by the retain above.
        EXPECT_EQ(old->retainCount(), 1u);  // the manager let it go
        old->release();
        EXPECT_EQ(ActionManager::getInstance()->getActionObjects("ui"), nullptr);
    }
}

// A section with nothing to load still replaces what the key held: the lookup gives an empty list,
// not null and not the old animations.
TEST_F(ActionManagerTest, ASectionWithoutAnimationsFilesAnEmptyList) {
    ActionManager* manager = ActionManager::getInstance();
    remember("empty.json");
    // A null, an object without the key, an array in place of the object, then a string, an object
    // and an empty array where the list belongs.
    const char* const texts[] = {"null", "{}", "[]", "{\"actionlist\": \"x\"}", "{\"actionlist\": {}}",
                                 "{\"actionlist\": []}"};
    for (const char* text : texts) {
        // An animation is loaded first in each round, so an empty list afterwards proves that the
        // old one was replaced.
        loadAs("empty.json", {animation("old", 0.1, {})}, AnimationSection::kJson);
        manager->initWithDictionary("empty.json", *parse(std::string(text)), nullptr);
        WKArray* list = manager->getActionObjects("empty.json");
        ASSERT_NE(list, nullptr) << text;
        EXPECT_EQ(list->count(), 0u) << text;
    }

    for (const FixtureValue& section : {FixtureValue::object(), FixtureValue::object().set("other", num(1)),
                                        FixtureValue::object().set("actionlist", FixtureValue::array())}) {
        // The binary reader gets the same treatment: an empty section, one with an unrelated key,
        // and an empty list.
        loadAs("empty.csb", {animation("old", 0.1, {})}, AnimationSection::kBinary);
        BinaryFile file(FixtureValue::object().set("animation", section).set("x", num(0)));
        ASSERT_TRUE(file.ok());
        manager->initWithBinary("empty.csb", nullptr, file.loader(), file.child("animation"));
        ASSERT_NE(manager->getActionObjects("empty.csb"), nullptr);
        EXPECT_EQ(manager->getActionObjects("empty.csb")->count(), 0u);
    }
    // A null loader and a null node are accepted, and the key still answers with an empty list.
    manager->initWithBinary("empty.csb", nullptr, nullptr, nullptr);
    EXPECT_EQ(manager->getActionObjects("empty.csb")->count(), 0u);
}

// A track's span runs from its own lowest frame index to its highest, over all kinds of frame
// together. The longest span among the tracks, times the unit time, is the total.
TEST_F(ActionManagerTest, TheTotalTimeIsTheLongestFrameSpanTimesTheUnitTime) {
    struct Case {
        const char* label;
        AnimationSection::Animation animation;
        float unit;
        float total;
    };
    // In the first case the spans are 10 - 0 = 10 and 30 - 5 = 25, so the total is 25 * 0.2 = 5;
    // measuring from the earliest frame of either track would give 6. "Across kinds" has (12 - 3)
    // * 0.5 = 4.5. A single frame spans nothing, and a negative unit time is read as 0.
    const Case cases[] = {
        {"two tracks",
         animation("a", 0.2, {track(2, {moveFrame(0, 0, 0), moveFrame(10, 0, 0)}),
                              track(3, {fadeFrame(5, 0), fadeFrame(30, 0)})}),
         0.2f, 5.0f},
        {"across kinds", animation("a", 0.5, {track(2, {moveFrame(3, 0, 0), fadeFrame(12, 0)})}), 0.5f, 4.5f},
        {"one frame", animation("a", 0.1, {track(2, {moveFrame(3, 0, 0)})}), 0.1f, 0.0f},
        {"no frames", animation("a", 0.1, {track(2, {}), track(3, {})}), 0.1f, 0.0f},
        {"no tracks", animation("a", 0.1, {}), 0.1f, 0.0f},
        {"a track without widget counts too", animation("a", 0.25, {track(77, {moveFrame(0, 0, 0), moveFrame(8, 0, 0)})}),
         0.25f, 2.0f},
        {"negative unit time", animation("a", -0.5, {track(2, {moveFrame(0, 0, 0), moveFrame(8, 0, 0)})}), 0.0f, 0.0f},
    };
    for (AnimationSection::Form form : kForms) {
        for (const Case& c : cases) {
            WKArray* list = loadAs("total.json", {c.animation}, form, tree());
            ASSERT_EQ(list->count(), 1u);
            ActionObject* object = objectAt(list, 0);
            EXPECT_FLOAT_EQ(object->getUnitTime(), c.unit) << c.label << " " << formName(form);
            EXPECT_FLOAT_EQ(object->getTotalTime(), c.total) << c.label << " " << formName(form);
            // The unit time must reach every track as well, because each one times its own frames
            // with it.
            for (unsigned int i = 0; i < object->getActionNodeList()->count(); ++i) {
                EXPECT_FLOAT_EQ(nodeAt(object, i)->getUnitTime(), c.unit);
            }
        }
    }
}

TEST_F(ActionManagerTest, MissingKeysTakeTheirDefaultsWhichDifferForTheUnitTime) {
    // Only the tracks are filled in; name, loop and unit time stay unset. The frames span 10, so
    // the total is 10 * 0 = 0 from JSON and 10 * 0.1 = 1 from binary.
    AnimationSection::Animation bare;
    bare.tracks = {track(2, {moveFrame(0, 0, 0), moveFrame(10, 0, 0)})};
    struct Case {
        AnimationSection::Form form;
        float unit;
        float total;
    };
    // JSON reads a missing unit time as 0, binary keeps 0.1.
    for (const Case& c : {Case{AnimationSection::kJson, 0.0f, 0.0f}, Case{AnimationSection::kBinary, 0.1f, 1.0f}}) {
        // The name is only a key here: both forms load under "bare.json", and the form argument
        // picks the reader.
        WKArray* list = loadAs("bare.json", {bare}, c.form, tree());
        ActionObject* object = objectAt(list, 0);
        EXPECT_STREQ(object->getName(), "") << formName(c.form);
        EXPECT_FALSE(object->getLoop());
        EXPECT_FLOAT_EQ(object->getUnitTime(), c.unit) << formName(c.form);
        EXPECT_FLOAT_EQ(object->getTotalTime(), c.total) << formName(c.form);
        EXPECT_FLOAT_EQ(nodeAt(object, 0)->getUnitTime(), c.unit);
    }

    // JSON values of the wrong type read as defaults.
    remember("types.json");
    // The first entry has a number as its name, strings for loop and unit time, and an object
    // where the track list belongs. The second entry, 7, is no object at all, yet still yields an
    // animation made of defaults, so the count is 2.
    ActionManager::getInstance()->initWithDictionary(
        "types.json",
        *parse(std::string("{\"actionlist\": [{\"name\": 5, \"loop\": \"true\", \"unittime\": \"0.5\","
                           " \"actionnodelist\": {\"ActionTag\": 2}}, 7]}")),
        tree());
    WKArray* list = ActionManager::getInstance()->getActionObjects("types.json");
    ASSERT_EQ(list->count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_EQ(describe(objectAt(list, i)), "'' loop 0 unit 0 total 0");
    }
}

TEST_F(ActionManagerTest, BinaryTextsReadLikeTheCLibraryWithoutItsUndefinedCorners) {
    struct Case {
        const char* loop;
        const char* unittime;
        bool loops;
        float unit;
    };
    // The loop text counts as true when its leading integer is 1, so "01" and "1.9" loop while
    // "2", "true" and a number too big for an int don't. The unit time is the leading number, "
    // 0.5x" giving 0.5; text without a number, a negative, an overflow and a nan all give 0.
    const Case cases[] = {
        {"1", "0.25", true, 0.25f},   {"0", "abc", false, 0.0f},   {"2", "1e999", false, 0.0f},
        {"true", "-1", false, 0.0f},  {"01", " 0.5x", true, 0.5f}, {"1.9", "nan", true, 0.0f},
        {"", "", false, 0.0f},        {"99999999999", "3", false, 3.0f},
    };
    remember("texts.csb");
    for (const Case& c : cases) {
        FixtureValue object = FixtureValue::object()
                                  .set("name", str(c.loop))
                                  .set("loop", str(c.loop))
                                  .set("unittime", str(c.unittime))
                                  .set("actionnodelist", FixtureValue::array());
        BinaryFile file(FixtureValue::object().set(
            "animation", FixtureValue::object().set("actionlist", FixtureValue::array().add(object))));
        ASSERT_TRUE(file.ok());
        ActionManager::getInstance()->initWithBinary("texts.csb", nullptr, file.loader(), file.child("animation"));
        ActionObject* loaded = objectAt(ActionManager::getInstance()->getActionObjects("texts.csb"), 0);
        EXPECT_EQ(loaded->getLoop(), c.loops) << c.loop;
        EXPECT_FLOAT_EQ(loaded->getUnitTime(), c.unit) << c.unittime;
        EXPECT_STREQ(loaded->getName(), c.loop);
    }
}

// Both forms are compared with fixed text and not just with each other, so a mistake common to the
// two readers would still show.
TEST_F(ActionManagerTest, TheFixtureWritersJsonAndBinaryFormsLoadIntoEqualActionObjects) {
    const std::vector<AnimationSection::Animation> model = richModel();
    WKArray* json = loadAs("rich.json", model, AnimationSection::kJson, tree());
    WKArray* binary = loadAs("rich.csb", model, AnimationSection::kBinary, tree());
    ASSERT_EQ(json->count(), 2u);
    ASSERT_EQ(binary->count(), 2u);
    // Frames are listed by kind, not by index: in the track for tag 3, tint at 9 stands before
    // fade at 8. After the index come the easing type, the easing parameters in brackets and the
    // value.
    const std::string expected[] = {
        "'walk' loop 1 unit 0.05 total 1\n"
        "  tag 2 target: move@0 e0 [] (10,20) | move@12 e-1 [0 0.25 0.75 1] (-4.5,8.25) | move@20 e26 [] (1,2) | "
        "scale@20 e26 [] (0.5,2) | rotation@20 e26 [] -90 | tint@20 e26 [] (10,20,30) | fade@20 e26 [] 44\n"
        "  tag 3 target: scale@3 e0 [] (1,1) | rotation@5 e7 [] 45 | tint@9 e30 [] (255,0,128) | fade@8 e21 [] 128\n"
        "  tag 9 no target: move@0 e0 [] (0,0)\n"
        "  tag 1 target: ",
        "'idle' loop 0 unit 0.2 total 8\n"
        "  tag 1 target: rotation@0 e0 [] 0 | rotation@40 e0 [] 720",
    };
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_EQ(describe(objectAt(json, i)), expected[i]);
        EXPECT_EQ(describe(objectAt(binary, i)), expected[i]);
    }

    // A compressed binary file reads the same.
    remember("rich-z.csb");
    BinaryFile packed(AnimationSection::document(model, AnimationSection::kBinary), true);
    ASSERT_TRUE(packed.ok());
    ActionManager::getInstance()->initWithBinary("rich-z.csb", tree(), packed.loader(), packed.child("animation"));
    WKArray* compressed = ActionManager::getInstance()->getActionObjects("rich-z.csb");
    ASSERT_EQ(compressed->count(), 2u);
    EXPECT_EQ(describe(objectAt(compressed, 0)), expected[0]);
}

// Tracks retain their widgets, so they can still be driven after the tree around them has gone.
// Both calls and counts are checked on widgets that no longer have a parent.
TEST_F(ActionManagerTest, ATrackOutlivesItsReleasedTreeAndNeverTouchesFreedMemory) {
    // A pool of the test's own lets the tree be released at a chosen moment, by the matching pop.
    WKPoolManager::sharedPoolManager()->push();
    ui::Widget* root = tree();
    // Index 1 is the second child, the widget of tag 3, which the first track below is bound to.
    ui::Widget* target = static_cast<ui::Widget*>(root->getChildren()->objectAtIndex(1));
    target->setPosition(WKPoint(5, 5));
    WKArray* list = loadAs("dangling.json",
                           {animation("a", 0.1, {track(3, {moveFrame(0, 0, 0), moveFrame(10, 100, 0)}),
                                                 track(2, {fadeFrame(0, 0), fadeFrame(10, 255)})})},
                           AnimationSection::kJson, root);
    ActionNode* node = nodeAt(objectAt(list, 0), 0);
    ActionNode* other = nodeAt(objectAt(list, 0), 1);
    WKPoolManager::sharedPoolManager()->pop();  // the tree is released here

    // Only the tracks hold their widgets now; the root is gone from under them.
    ASSERT_EQ(node->getObject(), target);
    // A count of 1 is the track's reference alone; the parent's went with the root.
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_EQ(other->getObject()->retainCount(), 1u);
    EXPECT_EQ(target->getParent(), nullptr);

    for (ActionNode* each : {node, other}) {
        // With 0.2 in place of 0.1, frames 0 to 10 span 2 seconds. The update to 1.0 therefore
        // lands halfway and puts x at 50; with the old unit time it would reach the end, 100.
        each->setUnitTime(0.2f);
        EXPECT_TRUE(each->updateActionToTimeLine(1.0f));
        EXPECT_TRUE(each->playAction());
        frame();
        frame();
        EXPECT_TRUE(each->stopAction());
        EXPECT_TRUE(each->runAction());
        EXPECT_FALSE(each->isActionDoneOnce());  // an orphan is not running: its actions wait
        // An action waiting on a widget outside the running scene keeps the
        // widget and the director's action manager holding each other.
        EXPECT_TRUE(each->stopAction());
        EXPECT_NE(each->refreshActionProperty(), nullptr);
    }
    // Still the value set by the update: the actions played afterwards were waiting and moved
    // nothing.
    EXPECT_FLOAT_EQ(target->getPosition().x, 50);

    // Reading the file again lets the orphans go.
    loadAs("dangling.json", {}, AnimationSection::kJson);
}

// Feeds the binary reader every truncation and a set of byte flips of a good file. Any outcome is
// allowed for a single variant, as long as the key has a list and its contents can be driven
// without a crash.
TEST_F(ActionManagerTest, BrokenBinarySectionsLoadWhatTheyCanOrNothing) {
    const std::vector<unsigned char> good =
        editorfixtures::CsbWriter::write(AnimationSection::document(richModel(), AnimationSection::kBinary), false);
    std::vector<MalformedCsb::Variant> variants = MalformedCsb::truncations(good);
    const std::vector<MalformedCsb::Variant> flips = MalformedCsb::byteFlips(good, 400, 24);
    variants.insert(variants.end(), flips.begin(), flips.end());
    remember("broken.csb");
    size_t accepted = 0;
    size_t loadedObjects = 0;
    LogCapture quiet;  // the loader names every refusal
    for (const MalformedCsb::Variant& variant : variants) {
        BinaryFile file(variant.bytes);
        ui::Widget* root = tree();
        // A refused file is passed on too, with a null node, so the list from the variant before
        // is replaced and can't be counted twice.
        ActionManager::getInstance()->initWithBinary("broken.csb", root, file.loader(),
                                                     file.ok() ? file.child("animation") : nullptr);
        WKArray* list = ActionManager::getInstance()->getActionObjects("broken.csb");
        ASSERT_NE(list, nullptr) << variant.label;
        accepted += file.ok() ? 1 : 0;
        loadedObjects += list->count();
        // Whatever was loaded can be driven.
        for (unsigned int i = 0; i < list->count(); ++i) {
            ActionObject* object = objectAt(list, i);
            for (unsigned int n = 0; n < object->getActionNodeList()->count(); ++n) {
                ActionNode* node = nodeAt(object, n);
                // Return values are ignored, since a flipped byte may have changed the frames,
                // tags or times in unpredictable ways.
                node->updateActionToTimeLine(0.5f);
                node->playAction();
                node->stopAction();
            }
        }
        // Draining the pool in each round frees the autoreleased leftovers of that variant, which
        // would otherwise pile up over the whole loop.
        WKPoolManager::sharedPoolManager()->pop();
    }
    // Truncated files are refused; many flipped ones still load something.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(loadedObjects, 0u);
    EXPECT_FALSE(quiet.lines().empty());
}

namespace {

// A widget that counts the times its children are listed: the work of a
// search through it.
class CountingWidget : public ui::Widget {
public:
    // All widgets of a tree are given the same counter. It belongs to the caller and must outlive
    // them.
    static CountingWidget* create(int* listings) {
        CountingWidget* widget = new CountingWidget();
        widget->init();
        widget->autorelease();
        widget->m_listings = listings;
        return widget;
    }
    WKArray* getChildren() override {
        // The base class still supplies the list, so counting doesn't change what a search finds.
        ++*m_listings;
        return ui::Widget::getChildren();
    }

private:
    int* m_listings = nullptr;
};

}  // namespace

TEST_F(ActionManagerTest, AFilesTracksFindTheSearchsWidgetsThroughOneIndexOfTheTree) {
    // A random tree of 300 widgets whose tags repeat (several widgets per
    // tag, some deep), and one track per tag in use and for a tag no widget
    // has: each track takes the widget the depth-first search finds, and
    // reading them all lists each widget's children about once, not once
    // per track.
    std::mt19937 random(51);
    int listings = 0;
    std::vector<ui::Widget*> widgets(1, CountingWidget::create(&listings));
    for (int i = 1; i < 300; ++i) {
        ui::Widget* widget = CountingWidget::create(&listings);
        // Tags run from 0 to 59 over 299 widgets, so repeats are certain. The fixed seed makes the
        // same tree in every run.
        widget->setActionTag(static_cast<int>(random() % 60));
        // The parent is picked before the new widget joins the vector, so a widget can't become
        // its own parent or close a loop.
        widgets[random() % widgets.size()]->addChild(widget);
        widgets.push_back(widget);
    }
    std::vector<AnimationSection::Track> tracks;
    // The random tags never include -1 or 60, so the two ends of this range lie outside them. That
    // makes 62 tracks in all.
    for (int tag = -1; tag <= 60; ++tag) {
        tracks.push_back(track(tag, {moveFrame(0, 1, 2)}));
    }
    for (AnimationSection::Form form : kForms) {
        // Starts from zero for each form, as building the tree or the checks of the previous round
        // may have added to the counter.
        listings = 0;
        WKArray* list = loadAs("indexed.json", {animation("all", 0.1, tracks)}, form, widgets[0]);
        // Copied at once, because the searches used for comparison below go through the same
        // widgets and raise the counter again.
        const int work = listings;
        ASSERT_NE(list, nullptr);
        ActionObject* object = objectAt(list, 0);
        ASSERT_EQ(object->getActionNodeList()->count(), tracks.size());
        for (unsigned int i = 0; i < tracks.size(); ++i) {
            ActionNode* node = nodeAt(object, i);
            EXPECT_EQ(node->getObject(), ui::seekWidgetByActionTag(widgets[0], node->getActionTag()))
                << formName(form) << " tag " << node->getActionTag();
        }
        // The limit is 2 * 300 = 600 listings. Walking the whole tree for each of the 62 tracks
        // would take up to 62 * 300 = 18600.
        EXPECT_LE(work, 2 * static_cast<int>(widgets.size())) << formName(form);
    }
}
