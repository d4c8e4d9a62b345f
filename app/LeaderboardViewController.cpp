/*
 * Builds the leaderboard screen as a still picture: scores and achievements are read once from the
 * game service, turned into labels and not updated afterwards. The week's scores go down the left,
 * highest first, and the completed achievements down the right, both cut at kMaxRows. A tap is
 * passed to the delegate, which decides what follows.
 */
#include "app/LeaderboardViewController.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/ScreenPalette.h"
#include "app/host/HostGameService.h"
#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"

namespace {

// The game's one leaderboard, the service's default.
const char* const kDefaultLeaderboard = "com.tumblewick.leaderboard.miles";

wick::WKLabelTTF* label(const std::string& text, float size, const wick::wkColor3B& colour) {
    wick::WKLabelTTF* line = wick::WKLabelTTF::create(text.c_str(), ScreenPalette::font(), size);
    if (line) {
        line->setColor(colour);
    }
    return line;
}

// Takes the null that label passes on when no label could be made, so that one failed line is left
// out and the rest of the screen still stands.
void place(wick::WKLayer* screen, wick::WKLabelTTF* line, float x, float y) {
    if (line) {
        line->setPosition(wick::WKPoint(x, y));
        screen->addChild(line);
    }
}

}  // namespace

LeaderboardViewController::LeaderboardViewController()
    : timeScope(kTimeScopeWeek), leaderboardDelegate(nullptr) {}

wick::WKLayer* LeaderboardViewController::createScreen() {
    wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    wick::WKLayerColor* screen = wick::WKLayerColor::createWithColorSize(ScreenPalette::background(), win.width, win.height);
    // Sizes and positions are multiples of a sixteenth of the height, so the layout scales with
    // it. At a height of 640 the unit is 40 and the title sits at 580.
    const float unit = win.height / 16.0f;
    place(screen, label("Leaderboard - this week", unit, ScreenPalette::gold()), win.width / 2, win.height - unit * 1.5f);

    std::vector<HostGameService::Score> scores =
        HostGameService::shared()->weekScores(category.empty() ? kDefaultLeaderboard : category);
    // Stable, so equal scores keep the order the service gave them.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const HostGameService::Score& a, const HostGameService::Score& b) { return a.value > b.value; });
    if (scores.empty()) {
        place(screen, label("No scores this week", unit * 0.7f, ScreenPalette::pale()), win.width * 0.3f,
              win.height - unit * 3.5f);
    }
    // Rows are 1.1 units apart: at a height of 640 the first is at 500 and the second at 456.
    for (size_t i = 0; i < scores.size() && i < static_cast<size_t>(kMaxRows); ++i) {
        // Enough for the longest row: two 20-character numbers, the text between and after them,
        // and the null.
        char row[64];
        std::snprintf(row, sizeof(row), "%zu.  %lld m", i + 1, static_cast<long long>(scores[i].value));
        place(screen, label(row, unit * 0.7f, ScreenPalette::pale()), win.width * 0.3f,
              win.height - unit * (3.5f + static_cast<float>(i) * 1.1f));
    }

    place(screen, label("Achievements", unit * 0.8f, ScreenPalette::gold()), win.width * 0.72f, win.height - unit * 3.0f);
    std::vector<HostGameService::Achievement> achievements = HostGameService::shared()->completedAchievements();
    for (size_t i = 0; i < achievements.size() && i < static_cast<size_t>(kMaxRows); ++i) {
        place(screen, label(achievements[i].identifier, unit * 0.5f, ScreenPalette::pale()), win.width * 0.72f,
              win.height - unit * (4.2f + static_cast<float>(i) * 0.9f));
    }
    place(screen, label("Tap to close", unit * 0.6f, ScreenPalette::gold()), win.width / 2, unit);
    return screen;
}

void LeaderboardViewController::screenTapped() {
    // Without a delegate a tap does nothing; the screen does not close itself.
    if (leaderboardDelegate) {
        leaderboardDelegate->leaderboardViewControllerDidFinish(this);
    }
}
