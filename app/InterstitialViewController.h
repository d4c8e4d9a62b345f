#pragma once

#include "app/framework/FrameworkViewController.h"
#include "app/host/HostAdNetwork.h"
#include "engine/base/WKObject.h"

// A presented interstitial ad: a full-screen card with a placeholder
// advertisement in the game's palette. It closes on a tap or after 5 s,
// whichever comes first, and tells the ad network it was shown and closed.
// Reference-counted so that its close timer can hold it; the object base
// comes first so that the timer's callback needs no pointer adjustment.
class InterstitialViewController : public wick::WKObject, public FrameworkViewController {
public:
    static constexpr float kShowSeconds = 5.0f;

    // The ad is retained.
    explicit InterstitialViewController(HostAdNetwork::Ad* ad);
    ~InterstitialViewController() override;

    HostAdNetwork::Ad* ad() const { return m_pAd; }
    bool isClosed() const { return m_bClosed; }

    wick::WKLayer* createScreen() override;
    void screenTapped() override;
    // Dismisses the card; later calls do nothing.
    void close();
    // The show timer's end.
    void showingEnded(float dt);

private:
    HostAdNetwork::Ad* m_pAd;
    bool m_bClosed;
};
