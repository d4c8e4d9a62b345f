/*
 * Builds a full-screen card with three centred lines of text and turns a tap on it into a cancel
 * call to the delegate. The constructor takes a reference on the invitation, if there is one, and
 * the destructor gives it back; the delegate is a plain pointer and may be null, in which case a
 * tap does nothing.
 */
#include "app/MatchmakerViewController.h"

#include "app/ScreenPalette.h"
#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"

MatchmakerViewController::MatchmakerViewController(HostGameService::Invite* invite, int minPlayers, int maxPlayers)
    : matchmakerDelegate(nullptr), m_pInvite(invite), m_nMinPlayers(minPlayers), m_nMaxPlayers(maxPlayers) {
    WK_SAFE_RETAIN(m_pInvite);
}

MatchmakerViewController::~MatchmakerViewController() {
    WK_SAFE_RELEASE(m_pInvite);
}

wick::WKLayer* MatchmakerViewController::createScreen() {
    wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    wick::WKLayerColor* screen = wick::WKLayerColor::createWithColorSize(ScreenPalette::background(), win.width, win.height);
    // One sixteenth of the height serves as font size and as spacing: in a window 320 high it is
    // 20, which puts the lines at 200, 160 and 40.
    const float unit = win.height / 16.0f;
    const char* lines[] = {"Looking for players", "No players are near.", "Tap to cancel"};
    const float heights[] = {win.height / 2 + unit * 2, win.height / 2, unit * 2};
    for (int i = 0; i < 3; ++i) {
        if (wick::WKLabelTTF* line = wick::WKLabelTTF::create(lines[i], ScreenPalette::font(), unit)) {
            line->setColor(i == 1 ? ScreenPalette::pale() : ScreenPalette::gold());
            line->setPosition(wick::WKPoint(win.width / 2, heights[i]));
            screen->addChild(line);
        }
    }
    return screen;
}

void MatchmakerViewController::screenTapped() {
    if (matchmakerDelegate) {
        matchmakerDelegate->matchmakerWasCancelled();
    }
}
