#include "app/InterstitialViewController.h"

#include "app/ScreenPalette.h"
#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/director/WKDirector.h"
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
    // The timer holds this controller until it fires or the card goes.
    card->runAction(wick::WKSequence::createWithTwoActions(
        wick::WKDelayTime::create(kShowSeconds),
        wick::WKCallFunc::create(this, callfunc_selector(InterstitialViewController::close))));
    HostAdNetwork::shared()->adShown(m_pAd);
    return card;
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
    // Dismissing drops the card and its timer, which may hold the last
    // reference to this controller: keep it until the call is over.
    retain();
    dismissViewControllerAnimated(true);
    release();
}
