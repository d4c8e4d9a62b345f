#include "app/RewardedVideoViewController.h"

#include <string>

#include "app/ScreenPalette.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"

namespace {

std::string countdownText(int seconds) {
    return "Your reward in " + std::to_string(seconds) + " s";
}

}  // namespace

RewardedVideoViewController::RewardedVideoViewController(HostAdNetwork::Ad* ad, const std::string& location)
    : m_pAd(ad), m_location(location), m_bFinished(false), m_nSecondsLeft(kSeconds), m_pCountdown(nullptr) {
    WK_SAFE_RETAIN(m_pAd);
}

RewardedVideoViewController::~RewardedVideoViewController() {
    WK_SAFE_RELEASE(m_pAd);
}

wick::WKLayer* RewardedVideoViewController::createScreen() {
    const wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    wick::WKLayerColor* card = wick::WKLayerColor::createWithColorSize(ScreenPalette::background(), win.width, win.height);
    const float unit = win.height / 12.0f;
    struct Line {
        std::string text;
        float size;
        wick::wkColor3B colour;
        float y;
    };
    const Line lines[] = {
        {"Rewarded video", unit * 1.2f, ScreenPalette::gold(), win.height / 2 + unit * 2.0f},
        {countdownText(m_nSecondsLeft), unit * 0.8f, ScreenPalette::pale(), win.height / 2},
        {"Tap to skip (no reward)", unit * 0.55f, ScreenPalette::gold(), unit},
    };
    for (int i = 0; i < 3; ++i) {
        wick::WKLabelTTF* label = wick::WKLabelTTF::create(lines[i].text.c_str(), ScreenPalette::font(), lines[i].size);
        if (label) {
            label->setColor(lines[i].colour);
            label->setPosition(wick::WKPoint(win.width / 2, lines[i].y));
            card->addChild(label);
            if (i == 1) {
                m_pCountdown = label;
            }
        }
    }
    // One step a second on the director's scheduler rather than as an
    // action of the card: the card moves from scene to scene, and a replaced
    // scene stops the actions of everything in it. The scheduler holds this
    // controller until the video ends.
    wick::WKDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(RewardedVideoViewController::tickSecond), this, 1.0f, false);
    return card;
}

void RewardedVideoViewController::tickSecond(float dt) {
    if (m_bFinished) {
        return;
    }
    --m_nSecondsLeft;
    if (m_pCountdown) {
        m_pCountdown->setString(countdownText(m_nSecondsLeft).c_str());
    }
    if (m_nSecondsLeft <= 0) {
        finish(true);
    }
}

void RewardedVideoViewController::screenTapped() {
    finish(false);
}

void RewardedVideoViewController::cancel() {
    finish(false, false);
}

void RewardedVideoViewController::finish(bool completed, bool report) {
    if (m_bFinished) {
        return;
    }
    m_bFinished = true;
    m_pCountdown = nullptr;
    // The timer and the card may hold the last references to this
    // controller: keep it until the call is over.
    retain();
    wick::WKDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(RewardedVideoViewController::tickSecond), this);
    dismissViewControllerAnimated(true);
    if (report) {
        HostAdNetwork::shared()->rewardedVideoFinished(this, completed);
    }
    release();
}
