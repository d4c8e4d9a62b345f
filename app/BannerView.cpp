/*
 * Draws a coloured strip with one centred label along the top of the window, first as a loading
 * notice and then, after a single one-way switch, as an advertisement.
 */
#include "app/BannerView.h"

#include "app/ScreenPalette.h"
#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelTTF.h"

BannerView::BannerView() : m_pText(nullptr), m_bAdvertisement(false) {}

// A failed initialisation deletes the object and returns null. A successful one is autoreleased,
// so the caller must add it to a parent or retain it to keep it.
BannerView* BannerView::create(const std::string& adUnitId) {
    BannerView* banner = new BannerView();
    if (banner->initWithUnit(adUnitId)) {
        banner->autorelease();
        return banner;
    }
    delete banner;
    return nullptr;
}

bool BannerView::initWithUnit(const std::string& adUnitId) {
    wick::WKSize win = wick::WKDirector::sharedDirector()->getWinSize();
    if (!wick::WKLayerColor::initWithColorSize(ScreenPalette::loading(), win.width, static_cast<float>(kHeight))) {
        return false;
    }
    m_adUnitId = adUnitId;
    // In a window 640 points high the strip starts at y = 590 and reaches the top edge.
    setPosition(wick::WKPoint(0, win.height - static_cast<float>(kHeight)));
    m_pText = wick::WKLabelTTF::create("loading", ScreenPalette::font(), kHeight * 0.45f);
    // The banner still works as a plain strip when no label could be made.
    if (m_pText) {
        m_pText->setColor(ScreenPalette::pale());
        m_pText->setPosition(wick::WKPoint(win.width / 2, kHeight / 2.0f));
        addChild(m_pText);
    }
    return true;
}

void BannerView::showAdvertisement() {
    // Repeated calls change nothing.
    if (m_bAdvertisement) {
        return;
    }
    m_bAdvertisement = true;
    wick::wkColor4B colour = ScreenPalette::banner();
    setColor(wick::wkColor3B{colour.r, colour.g, colour.b});
    if (m_pText) {
        m_pText->setString("Tumblewick - play more, climb higher!");
        m_pText->setColor(ScreenPalette::gold());
    }
}
