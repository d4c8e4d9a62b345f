/*
 * Drives the game-center manager and reads the outcome in four places: the service's request list,
 * the log on standard output, the record file in the data folder, and the screen presented on
 * root. Environment settings and prepared record files have to be in place before
 * freshGameCenter(), which hands back a manager whose sign-in has already been tried. Invitations,
 * found matches and player changes are fed in through the service's inject calls, after which the
 * manager's fields are checked. The service is one shared object, so tests reach it through
 * service() and not through the manager.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameCenterManager.h"
#include "app/LeaderboardViewController.h"
#include "app/MatchmakerViewController.h"
#include "app/framework/FrameworkDevice.h"
#include "app/host/HostGameService.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/files/WKPropertyList.h"
#include "engine/platform/host/files/HostFiles.h"
#include "tests/game/support/PlatformTestEnv.h"
#include "tests/support/KeptVariable.h"

namespace {

// The hand-written record in the week-scores test spells out this same identifier. If the two
// differed, that test would find no scores because of the name and not because of the date.
const char* const kLeaderboard = "com.tumblewick.leaderboard.miles";

HostGameService* service() {
    return HostGameService::shared();
}

// Compares whole lines, so "report score" does not count a "report scores 1" line. The tests that
// tell the two submission paths apart depend on this.
int countOf(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// Captures what goes to standard output (where the engine log writes).
class LogCapture {
public:
    // Google Test allows one capture of standard output at a time, so two LogCapture objects must
    // not overlap. Tests that loop declare theirs inside the loop body, which ends one before the
    // next begins.
    LogCapture() { testing::internal::CaptureStdout(); }
    // The first call ends the capture and keeps the text; later calls return that same text.
    // Output logged after the first call is therefore missing from it, so call this once
    // everything to be checked has run.
    std::string text() {
        if (!m_done) {
            m_text = testing::internal::GetCapturedStdout();
            m_done = true;
        }
        return m_text;
    }
    // Ends the capture even when a failed ASSERT leaves the test before text() was called. A
    // capture left open would abort the next test that starts one.
    ~LogCapture() { text(); }

private:
    bool m_done = false;
    std::string m_text;
};

}  // namespace

using GameCenterManagerTest = PlatformTestEnv;

TEST(FrameworkDeviceTest, VersionsCompareNumerically) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The pairs cover what a plain text comparison gets wrong: "4.10" is above "4.9" because 10 >
    // 9, and "10" is above "9.9". A missing part counts as zero, so "4.1.0" equals "4.1", and an
    // empty version sorts below "4.1".
    const Case cases[] = {{"4.1", "4.1", 0},  {"4.0", "4.1", -1}, {"4.10", "4.9", 1}, {"7.0", "4.1", 1},
                          {"4.1.0", "4.1", 0}, {"10", "9.9", 1},   {"", "4.1", -1},    {"4.1.1", "4.1", 1}};
    for (const Case& c : cases) {
        int r = FrameworkDevice::compareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since the size of the difference is not part of what
        // is checked: an r of -6 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    unsetenv("WICK_SYSTEM_VERSION");
    EXPECT_EQ(FrameworkDevice::systemVersion(), "7.0");
    setenv("WICK_SYSTEM_VERSION", "6.1", 1);
    EXPECT_FLOAT_EQ(FrameworkDevice::systemVersionFloat(), 6.1f);
    unsetenv("WICK_SYSTEM_VERSION");
}

TEST_F(GameCenterManagerTest, SignedInScoreIsRecordedAndSubmitted) {
    GameCenterManager* manager = freshGameCenter();
    EXPECT_TRUE(manager->isGameCenterAvailable);
    EXPECT_TRUE(manager->isUserAuthenticated);
    // Begins after freshGameCenter(), so what is logged during sign-in stays out of this text.
    LogCapture log;
    manager->reportScore(1234, kLeaderboard);
    EXPECT_NE(log.text().find("Score Submitted"), std::string::npos);
    EXPECT_EQ(countOf(service()->requests(), "report scores 1"), 1);

    wick::WKDictionary* record =
        wick::WKPropertyList::newDictionaryWithContentsOfFile(dataDir.file(HostGameService::kRecordFileName));
    ASSERT_NE(record, nullptr);
    wick::WKArray* scores = dynamic_cast<wick::WKArray*>(record->objectForKey(std::string("scores")));
    ASSERT_NE(scores, nullptr);
    ASSERT_EQ(scores->count(), 1u);
    wick::WKDictionary* entry = static_cast<wick::WKDictionary*>(scores->objectAtIndex(0));
    EXPECT_STREQ(entry->valueForKey("leaderboard")->getCString(), kLeaderboard);
    EXPECT_STREQ(entry->valueForKey("score")->getCString(), "1234");
    EXPECT_GT(entry->valueForKey("date")->intValue(), 0);
    record->release();
}

TEST_F(GameCenterManagerTest, OlderSystemsTakeTheSingleScorePath) {
    // With 6.1 the score goes out as "report score"; the signed-in test above, which sets no
    // version, sees "report scores 1" instead.
    setenv("WICK_SYSTEM_VERSION", "6.1", 1);
    GameCenterManager* manager = freshGameCenter();
    manager->reportScore(10, kLeaderboard);
    EXPECT_EQ(countOf(service()->requests(), "report score"), 1);
    EXPECT_EQ(countOf(service()->requests(), "report scores 1"), 0);
}

TEST_F(GameCenterManagerTest, SignedOutScoreFails) {
    setenv("WICK_GAME_SERVICE", "signed-out", 1);
    // Begins before freshGameCenter(), because the sign-in error checked below is logged while the
    // manager is being set up.
    LogCapture log;
    GameCenterManager* manager = freshGameCenter();
    EXPECT_TRUE(manager->isGameCenterAvailable);
    EXPECT_FALSE(manager->isUserAuthenticated);
    manager->reportScore(99, kLeaderboard);
    std::string text = log.text();
    // The spelling has to match the logged text letter for letter.
    EXPECT_NE(text.find("GKLocalPlayer aunthenticate with error"), std::string::npos);
    EXPECT_NE(text.find("Score Submission Failed"), std::string::npos);
    EXPECT_FALSE(wick::HostFiles::exists(dataDir.file(HostGameService::kRecordFileName)));
}

TEST_F(GameCenterManagerTest, UnavailableServiceSignsNothingInButReportsStillArrive) {
    // Two separate ways to be unavailable: the service switched off, and a system version of 4.0.
    const char* settings[][2] = {{"WICK_GAME_SERVICE", "off"}, {"WICK_SYSTEM_VERSION", "4.0"}};
    for (auto& setting : settings) {
        setenv(setting[0], setting[1], 1);
        LogCapture log;
        GameCenterManager* manager = freshGameCenter();
        EXPECT_FALSE(manager->isGameCenterAvailable) << setting[1];
        EXPECT_EQ(countOf(service()->requests(), "sign-in"), 0) << setting[1];
        manager->authenticateLocalUser();
        EXPECT_EQ(countOf(service()->requests(), "sign-in"), 0) << setting[1];
        manager->reportScore(5, kLeaderboard);
        manager->reportAchievement("com.tumblewick.runner");
        // Exactly the score and the achievement. A sign-in would make it three, and requests left
        // from the previous round would also raise the count.
        EXPECT_EQ(service()->requests().size(), 2u) << setting[1];
        std::string text = log.text();
        EXPECT_NE(text.find("Score Submission Failed"), std::string::npos) << setting[1];
        EXPECT_NE(text.find("Error in reporting achievements: "), std::string::npos) << setting[1];
        // Without this the second round would still run with the service off and would prove
        // nothing about the version.
        unsetenv(setting[0]);
    }
}

TEST_F(GameCenterManagerTest, AchievementIsReportedComplete) {
    GameCenterManager* manager = freshGameCenter();
    LogCapture log;
    manager->reportAchievement("com.tumblewick.sprinter");
    EXPECT_NE(log.text().find("Achievement Complete com.tumblewick.sprinter"), std::string::npos);
    std::vector<HostGameService::Achievement> done = service()->completedAchievements();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].identifier, "com.tumblewick.sprinter");
    // The call passed only an identifier, so the 100 percent is filled in on the way to the
    // service.
    EXPECT_EQ(done[0].percent, 100.0);
}

TEST_F(GameCenterManagerTest, LeaderboardListsThisWeeksScoresAndATapDismissesIt) {
    GameCenterManager* manager = freshGameCenter();
    manager->reportScore(300, kLeaderboard);
    manager->reportScore(900, kLeaderboard);
    manager->showLeaderBoard();
    LeaderboardViewController* board = manager->leaderboardScreen();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(root.presentedViewController(), board);
    EXPECT_EQ(board->timeScope, LeaderboardViewController::kTimeScopeWeek);
    frame();
    tap(128, 128);
    EXPECT_EQ(root.presentedViewController(), nullptr);
}

TEST_F(GameCenterManagerTest, LeaderboardWithoutAPlayerIsShownAnyway) {
    const char* modes[] = {"signed-out", "off"};
    for (const char* mode : modes) {
        setenv("WICK_GAME_SERVICE", mode, 1);
        GameCenterManager* manager = freshGameCenter();
        LogCapture log;
        manager->showLeaderBoard();
        EXPECT_NE(log.text().find("game center error!: "), std::string::npos) << mode;
        EXPECT_EQ(root.presentedViewController(), manager->leaderboardScreen()) << mode;
        // The comparison above would also hold with both sides null, that is, with no board shown
        // at all.
        EXPECT_NE(manager->leaderboardScreen(), nullptr) << mode;
        root.dismissViewControllerAnimated(false);
    }
}

TEST_F(GameCenterManagerTest, WeekScoresLeaveOutOlderRecordsAndADamagedRecordIsKeptAside) {
    const std::string path = dataDir.file(HostGameService::kRecordFileName);
    {
        // A well-formed record, so the empty week below comes from its date of 1000 and not from a
        // failed read. It is not set aside either: the first file kept aside further down holds
        // damaged[0].
        std::string old =
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>scores</key><array>"
            "<dict><key>leaderboard</key><string>com.tumblewick.leaderboard.miles</string>"
            "<key>score</key><string>777</string><key>date</key><string>1000</string></dict>"
            "</array><key>achievements</key><array/></dict></plist>";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(old.c_str(), f);
        std::fclose(f);
    }
    GameCenterManager* manager = freshGameCenter();
    EXPECT_TRUE(service()->weekScores(kLeaderboard).empty());
    manager->reportScore(5, kLeaderboard);
    EXPECT_EQ(service()->weekScores(kLeaderboard).size(), 1u);

    // Each damaged record is kept under its own number: the second does
    // not overwrite the first.
    const char* damaged[] = {"<plist><dict><key>scores</key>", "<plist><dict><key>achievements"};
    for (const char* text : damaged) {
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        manager = freshGameCenter();
        EXPECT_TRUE(service()->weekScores(kLeaderboard).empty());
        // Reporting after the damage must work and save a new record at the same path, which the
        // next round then overwrites with its own damaged text.
        manager->reportScore(6, kLeaderboard);
        EXPECT_EQ(service()->weekScores(kLeaderboard).size(), 1u);
    }
    for (int n = 1; n <= 2; ++n) {
        FILE* kept = std::fopen((path + ".corrupt-" + std::to_string(n)).c_str(), "r");
        ASSERT_NE(kept, nullptr) << n;
        // Zero-filled and read up to 63 bytes, so the text stays terminated. Both damaged texts
        // are 30 characters long and are compared in full.
        char text[64] = {};
        EXPECT_GT(std::fread(text, 1, sizeof(text) - 1, kept), 0u);
        std::fclose(kept);
        EXPECT_STREQ(text, damaged[n - 1]);
    }
}

TEST_F(GameCenterManagerTest, AnOversizedRecordIsKeptAsideUnreadAndARemovedFolderIsMadeAgain) {
    const std::string path = dataDir.file(HostGameService::kRecordFileName);
    // Sparse: past the bound in size, nearly nothing on the disk.
    const unsigned long long oversized = 8ull << 30;
    {
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // 8ull << 30 is 8 GiB, 512 times the 16 MiB named in the log line. Its low 32 bits are all
        // zero, so a size cut to 32 bits would look like an empty file and pass the bound.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(oversized)), 0);
    }
    LogCapture log;
    GameCenterManager* manager = freshGameCenter();
    EXPECT_TRUE(service()->weekScores(kLeaderboard).empty());
    manager->reportScore(5, kLeaderboard);
    EXPECT_EQ(service()->weekScores(kLeaderboard).size(), 1u);
    struct stat kept;
    ASSERT_EQ(stat((path + ".corrupt-1").c_str(), &kept), 0);
    // The unchanged size shows that the file was put aside whole, neither shortened nor replaced
    // by the new record.
    EXPECT_EQ(static_cast<unsigned long long>(kept.st_size), oversized);
    EXPECT_NE(log.text().find("is larger than 16 MiB"), std::string::npos) << log.text();

    // The folder taken away while the game runs comes back at the next save.
    ASSERT_EQ(std::system(("rm -rf -- '" + dataDir.path() + "'").c_str()), 0);
    // Makes sure the folder is really gone; otherwise finding the record after the next report
    // would prove nothing.
    ASSERT_FALSE(wick::HostFiles::exists(dataDir.path()));
    manager->reportScore(7, kLeaderboard);
    EXPECT_TRUE(wick::HostFiles::exists(path));
}

// Without a data folder (no HOME, nor a variable naming one) the record is
// never written, not in the working folder either: one line says so, and
// the scores stay for the run.
TEST_F(GameCenterManagerTest, WithoutADataFolderTheRecordIsKeptInMemoryOnly) {
    KeptVariable home("HOME");
    KeptVariable data("WICK_DATA_DIR");
    KeptVariable dataHome("XDG_DATA_HOME");
    for (const char* name : {"HOME", "WICK_DATA_DIR", "XDG_DATA_HOME"}) {
        unsetenv(name);
    }
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    // Works from inside the temporary folder, so a record written to the working folder by mistake
    // would show up under the bare file name checked below.
    ASSERT_EQ(chdir(dataDir.path().c_str()), 0);
    LogCapture log;
    GameCenterManager* manager = freshGameCenter();
    manager->reportScore(5, kLeaderboard);
    manager->reportScore(7, kLeaderboard);
    EXPECT_EQ(service()->weekScores(kLeaderboard).size(), 2u);
    const std::string text = log.text();
    const std::string line = "the game service record has no folder";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The first and the last occurrence are at the same position, so the line was logged once
    // although two scores were reported.
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    EXPECT_FALSE(wick::HostFiles::exists(HostGameService::kRecordFileName));
    // The working folder belongs to the whole process, so later tests need it back. The checks
    // since the change are EXPECTs, which do not leave the test, so a failed one still gets here.
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(GameCenterManagerTest, InvitationStartsTheMatchAndAFoundMatchGetsTheStartMessage) {
    GameCenterManager* manager = freshGameCenter();
    ASSERT_TRUE(service()->hasInviteHandler());
    EXPECT_EQ(service()->listener(), manager);

    LogCapture log;
    HostGameService::Invite* invite = new HostGameService::Invite("friend");
    service()->injectInvite(invite);
    // The test drops its reference right after handing the invitation over. From here on it
    // compares the pointer and does not read through it.
    invite->release();
    EXPECT_EQ(manager->pendingInvite, invite);
    MatchmakerViewController* matchmaker = manager->matchmakerScreen();
    ASSERT_NE(matchmaker, nullptr);
    EXPECT_EQ(matchmaker->invite(), invite);
    EXPECT_EQ(root.presentedViewController(), matchmaker);
    std::string text = log.text();
    EXPECT_NE(text.find("gkmatch received invite friend"), std::string::npos);
    EXPECT_NE(text.find("gkmatch start match pending invite != nil"), std::string::npos);

    // The 0 is the number of players still expected, so the match is complete and starts as soon
    // as it is found. The next test passes 1 and has to wait.
    HostGameService::Match* match = new HostGameService::Match({"friend"}, 0);
    service()->injectFoundMatch(match);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    EXPECT_EQ(manager->myMatch, match);
    EXPECT_TRUE(manager->isMatchStarted);

    manager->sendStartMessage();
    ASSERT_EQ(match->sentPackets.size(), 1u);
    // The start message is eight zero bytes, sent with mode 0.
    EXPECT_EQ(match->sentPackets[0].data, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(match->sentPackets[0].mode, 0);
    // Released last, because the sent packets are read through this pointer.
    match->release();
}

TEST_F(GameCenterManagerTest, LookupAfterAConnectedPlayerStartsTheMatch) {
    GameCenterManager* manager = freshGameCenter();
    manager->startMatch();
    ASSERT_NE(manager->matchmakerScreen(), nullptr);
    EXPECT_EQ(manager->matchmakerScreen()->minPlayers(), 2);
    EXPECT_EQ(manager->matchmakerScreen()->maxPlayers(), 2);
    HostGameService::Match* match = new HostGameService::Match({"friend"}, 1);
    // Set before the match is injected, so lookups fail from the start and a full match alone
    // cannot start the game.
    service()->setPlayerLookupError("lookup failed");
    service()->injectFoundMatch(match);
    EXPECT_FALSE(manager->isMatchStarted);
    match->expectedPlayerCount = 0;
    // Nobody is expected any more, yet the match stays unstarted because the player lookup still
    // fails.
    service()->injectPlayerStateChange(match, "friend", 1);
    EXPECT_FALSE(manager->isMatchStarted);
    service()->setPlayerLookupError("");
    // The same change again, now with the lookup able to succeed: an earlier failure must not stop
    // a later try.
    service()->injectPlayerStateChange(match, "friend", 1);
    EXPECT_TRUE(manager->isMatchStarted);
    // Neither incoming data nor a repeated lookup may undo a match that has started.
    service()->injectReceivedData(match, {1, 2, 3}, "friend");
    manager->lookupPlayers();
    EXPECT_TRUE(manager->isMatchStarted);
    match->release();
}

TEST_F(GameCenterManagerTest, TapOnMatchmakingCancelsIt) {
    GameCenterManager* manager = freshGameCenter();
    manager->startMatch();
    ASSERT_EQ(root.presentedViewController(), manager->matchmakerScreen());
    frame();
    // Begins once matchmaking is on screen, so the cancel message found below was logged from the
    // tap onwards.
    LogCapture log;
    tap(30, 30);
    EXPECT_EQ(root.presentedViewController(), nullptr);
    EXPECT_NE(log.text().find("gkmatch matchmaking cancelled"), std::string::npos);
}

TEST_F(GameCenterManagerTest, SendWithoutAMatchSendsNothing) {
    GameCenterManager* manager = freshGameCenter();
    // No match was ever found, so both sends have to return without using one. Reaching the check
    // below is part of the test.
    manager->sendStartMessage();
    manager->sendPacket({1});
    EXPECT_EQ(manager->myMatch, nullptr);
}
