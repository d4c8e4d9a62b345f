#include "app/InterstitialViewController.h"

#include "app/ScreenPalette.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"

InterstitialViewController::InterstitialViewController(HostAdNetwork::Ad* ad) : m_pAd(ad), m_bClosed(false) {
    WK_SAFE_RETAIN(m_pAd);
}

InterstitialViewController::~InterstitialViewController() {
    WK_SAFE_RELEASE(m_pAd);
}

wick::WKLayer* InterstitialViewController::createScreen() {
    wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    wick::wkColor4B colour = ScreenPalette::banner();
    colour.a = 0xFF;
    wick::WKLayerColor* card = wick::WKLayerColor::createWithColorSize(colour, win.width, win.height);
    const float unit = win.height / 12.0f;
    const char* lines[] = {"Tumblewick", "Run further. Collect more shells.", "Tap to close"};
    const float heights[] = {win.height / 2 + unit * 1.5f, win.height / 2, unit};
    for (int i = 0; i < 3; ++i) {
        if (wick::WKLabelTTF* line = wick::WKLabelTTF::create(lines[i], ScreenPalette::font(), i == 0 ? unit * 1.5f : unit * 0.6f)) {
            line->setColor(i == 1 ? ScreenPalette::pale() : ScreenPalette::gold());
            line->setPosition(wick::WKPoint(win.width / 2, heights[i]));
            card->addChild(line);
        }
    }
    // The timer belongs to the controller, not to the card: a scene change
    // cleans up the old scene's nodes, and the card is moved to the new scene
    // without its actions. The scheduler holds this controller until the timer
    // fires or the card is closed.
    wick::WKDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(InterstitialViewController::showingEnded), this, kShowSeconds, 0, 0.0f, false);
    HostAdNetwork::shared()->adShown(m_pAd);
    return card;
}

void InterstitialViewController::showingEnded(float) {
    close();
}

void InterstitialViewController::screenTapped() {
    close();
}

void InterstitialViewController::close() {
    if (m_bClosed) {
        return;
    }
    m_bClosed = true;
    HostAdNetwork::shared()->adClosed(m_pAd);
    // Dropping the timer and the card may let go of the last reference to
    // this controller: keep it until the call is over.
    retain();
    wick::WKDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        schedule_selector(InterstitialViewController::showingEnded), this);
    dismissViewControllerAnimated(true);
    release();
}
