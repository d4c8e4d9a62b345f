#pragma once

#include <string>

#include "engine/nodes/WKLayerColor.h"

namespace wick {
class WKLabelTTF;
}

// The banner ad: a strip across the top of the landscape screen, full width
// and 50 points high, that shows "loading" until its ad has loaded and then a
// placeholder advertisement in the game's palette. Takes no touches.
class BannerView : public wick::WKLayerColor {
public:
    static constexpr int kHeight = 50;

    // Autoreleased, laid out along the top edge of the window.
    static BannerView* create(const std::string& adUnitId);

    const std::string& adUnitId() const { return m_adUnitId; }
    bool isShowingAdvertisement() const { return m_bAdvertisement; }
    // Switches from "loading" to the advertisement.
    void showAdvertisement();

private:
    BannerView();
    bool initWithUnit(const std::string& adUnitId);

    std::string m_adUnitId;
    wick::WKLabelTTF* m_pText;
    bool m_bAdvertisement;
};
