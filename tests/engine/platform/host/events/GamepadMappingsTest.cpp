/*
 * Checks how pad mapping text is read and what it does to the names of connected pads. The first
 * tests hand text straight to HostGamepadMappings::read and look at the lines it returns. The
 * fixture's tests go through WKGamepads instead, with a HeadlessGamepads installed as the current
 * HostGamepadControl; they connect pad 0 through the director's dispatcher and run a frame before
 * they expect a name for it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKGamepads.h"
#include "engine/platform/host/events/HostGamepadControl.h"
#include "engine/platform/host/events/HostGamepadMappings.h"
#include "engine/platform/host/headless/HeadlessGamepads.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

// A line that must be taken whole: beside plain buttons it has a hat direction (h0.4), a signed
// target (-lefty), a signed source (-a1) and an axis with a trailing ~. The table below refuses a
// sign on a button, as in +a and +b0.
const char* const kGood = "03000000de280000ff11000001000000,Steam Virtual Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,"
                          "leftx:a0,-lefty:-a1,lefttrigger:a2~,platform:Linux,";

}  // namespace

// Each line alone: a mapping, or the reason it is none.
TEST(GamepadMappings, EachLineIsAMappingOrSaysWhyNot) {
    // An id is the word xinput or 32 hexadecimal digits: 030000005e0400008e02 has 20 and is
    // refused, as is one of full length ending in g. An empty field between two commas is an
    // error, while the comma that ends kGood is not.
    const struct {
        std::string line;
        const char* problem;  // a part of the reason; "" for a mapping
    } cases[] = {
        {kGood, ""},
        {"xinput,XInput Controller,a:b0,x:b2", ""},
        {"030000005e0400008e02000010010000,X360 Pad,a:b0,platform:Windows", ""},
        {"030000005e0400008e02,Short id,a:b0", "is not a pad's id"},
        {"030000005e0400008e0200001001000g,Bad hex,a:b0", "is not a pad's id"},
        {"030000005e0400008e02000010010000,  ,a:b0", "name is empty"},
        {"030000005e0400008e02000010010000,No fields", "at least one TARGET:SOURCE"},
        {"030000005e0400008e02000010010000,Pad,jump:b0", "\"jump\" is not a button or axis"},
        {"030000005e0400008e02000010010000,Pad,+a:b0", "\"+a\" is not a button or axis"},
        {"030000005e0400008e02000010010000,Pad,a:z0", "\"z0\" is not a button"},
        {"030000005e0400008e02000010010000,Pad,a:+b0", "\"+b0\" is not a button"},
        {"030000005e0400008e02000010010000,Pad,dpup:h0", "\"h0\" is not a button"},
        {"030000005e0400008e02000010010000,Pad,a:b", "\"b\" is not a button"},
        {"030000005e0400008e02000010010000,Pad,a", "\"a\" is not TARGET:SOURCE"},
        {"030000005e0400008e02000010010000,Pad,a:b0,,x:b2", "\"\" is not TARGET:SOURCE"},
        {"030000005e0400008e02000010010000,Pad,platform:", "has no value"},
    };
    for (const auto& c : cases) {
        const std::vector<HostGamepadMappings::Line> lines = HostGamepadMappings::read(c.line);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        // A search for "" succeeds in any string, so a good line's reason is compared whole; the
        // substring check would let an unexpected reason pass.
        if (c.problem[0] == '\0') {
            EXPECT_EQ(lines[0].problem, "") << c.line;
        } else {
            EXPECT_NE(lines[0].problem.find(c.problem), std::string::npos) << c.line << " -> " << lines[0].problem;
        }
    }
    // A mapping for another platform has no problem, it is only flagged. kGood names Linux, so its
    // check holds when the tests run on Linux.
    const std::vector<HostGamepadMappings::Line> windows =
        HostGamepadMappings::read("030000005e0400008e02000010010000,X360 Pad,a:b0,platform:Windows");
    EXPECT_TRUE(windows[0].otherPlatform);
    EXPECT_FALSE(HostGamepadMappings::read(kGood)[0].otherPlatform);
}

// Blank lines and comments are no mappings but keep the numbering; carriage
// returns of a file written on another system are no part of a line.
TEST(GamepadMappings, LinesKeepTheirNumbersPastBlanksAndComments) {
    // The five lines are a comment, an empty one, kGood, one of spaces only and a bad one, so the
    // two that are returned carry the numbers 3 and 5.
    const std::string text = "# pads\r\n\r\n" + std::string(kGood) + "\r\n   \n  bad line  \n";
    const std::vector<HostGamepadMappings::Line> lines = HostGamepadMappings::read(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].problem, "");
    EXPECT_EQ(lines[0].name, "Steam Virtual Gamepad");
    EXPECT_EQ(lines[1].number, 5);
    EXPECT_EQ(lines[1].text, "bad line");
    EXPECT_NE(lines[1].problem, "");
}

// Lends its own pads to the global control for the length of one test.
class GamepadInfoTest : public DirectorTestEnv {
protected:
    void SetUp() override {
        DirectorTestEnv::SetUp();
        HostGamepadControl::setCurrent(&pads);
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it is cleared before the fixture, and
        // the pads with it, is destroyed.
        HostGamepadControl::setCurrent(nullptr);
        DirectorTestEnv::TearDown();
    }
    HeadlessGamepads pads;
};

// The headless host's pads are virtual pads: named, of one model, without
// motors; a pad the engine does not know as connected has no name.
TEST_F(GamepadInfoTest, AVirtualPadHasANameAndAnIdButNoMotors) {
    EXPECT_EQ(WKGamepads::name(0), "");
    director->getGamepadDispatcher()->dispatchConnected(0);
    frame();
    EXPECT_EQ(WKGamepads::name(0), HeadlessGamepads::kVirtualName);
    EXPECT_EQ(WKGamepads::guid(0), HeadlessGamepads::kVirtualGUID);
    EXPECT_EQ(WKGamepads::guid(0).size(), 32u);
    EXPECT_FALSE(WKGamepads::rumble(0, 0.5f, 0.5f, 0.2f));
    EXPECT_EQ(WKGamepads::name(1), "");
    // With no control installed even a connected pad loses its name, and a good mapping is
    // refused.
    HostGamepadControl::setCurrent(nullptr);
    EXPECT_EQ(WKGamepads::name(0), "");
    EXPECT_FALSE(WKGamepads::addMappings(kGood));
}

// Good lines are taken around a bad one, which is named with its number in
// the log and the error; a mapping of the pad's model renames it.
TEST_F(GamepadInfoTest, ABadMappingLineIsNamedByNumberAndTheGoodOnesAreTaken) {
    director->getGamepadDispatcher()->dispatchConnected(0);
    frame();
    const std::string text = "# my pads\n" + std::string(HeadlessGamepads::kVirtualGUID) +
                             ",Arcade Stick,a:b0,b:b1\n"
                             "030000005e0400008e02000010010000,Pad,a:q9\n"
                             "030000005e0400008e02000010010000,Other system,a:b0,platform:Mac OS X\n";
    std::string error;
    LogCapture log;
    EXPECT_FALSE(WKGamepads::addMappings(text, &error));
    EXPECT_EQ(log.count("mapping line 3: \"q9\" is not a button"), 1u);
    EXPECT_EQ(error.find("mapping line 3: "), 0u) << error;
    EXPECT_EQ(WKGamepads::name(0), "Arcade Stick");
    // A later mapping of the same id replaces the earlier one, and the error argument may be left
    // out.
    EXPECT_TRUE(WKGamepads::addMappings(std::string(HeadlessGamepads::kVirtualGUID) + ",Renamed,a:b0\n"));
    EXPECT_EQ(WKGamepads::name(0), "Renamed");

    // 300,000 bad lines: a few said, the rest counted in one line.
    std::string many;
    for (int i = 0; i < 300000; ++i) many += "030000005e0400008e02000010010000,Pad,a:q9\n";
    LogCapture bounded;
    error.clear();
    EXPECT_FALSE(WKGamepads::addMappings(many, &error));
    // The space after "line" keeps the closing "mapping lines" message out of this count. 300,000
    // less the 299,980 in that message leaves 20 lines logged one by one.
    EXPECT_EQ(bounded.count("mapping line "), static_cast<size_t>(WKGamepads::kLoggedBadLines));
    EXPECT_EQ(bounded.count("299980 more bad mapping lines not shown"), 1u);
    EXPECT_EQ(error.find("mapping line 1: "), 0u) << error;
}

TEST_F(GamepadInfoTest, MappingsComeFromAFileOrTheFileIsSaidToBeMissing) {
    TempDir dir;
    const std::string path = dir.file("pads.txt");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << HeadlessGamepads::kVirtualGUID << ",From File,a:b0\n";
    director->getGamepadDispatcher()->dispatchConnected(0);
    frame();
    EXPECT_TRUE(WKGamepads::addMappingsFromFile(path));
    EXPECT_EQ(WKGamepads::name(0), "From File");
    std::string error;
    LogCapture log;
    EXPECT_FALSE(WKGamepads::addMappingsFromFile(dir.file("none.txt"), &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(log.count("no pad mappings from"), 1u);
    // The line names the path looked at, not the name alone.
    EXPECT_EQ(log.count("looked at " + HostQuote::quoted(dir.file("none.txt"), HostQuote::kPathBytes)), 1u);
}
