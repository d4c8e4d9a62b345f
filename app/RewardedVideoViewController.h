#pragma once

#include <string>

#include "app/framework/FrameworkViewController.h"
#include "app/host/HostAdNetwork.h"
#include "engine/base/WKObject.h"

namespace wick {
class WKLabelTTF;
}

// A rewarded video of the local ad network: a full-screen placeholder card
// that counts down 5 s. Watched to the end it tells the ad network the
// video was completed (the network pays the reward); a tap skips it, which
// closes it without a reward. Reference-counted so that its timer can hold
// it; the object base comes first so that the timer's callback needs no
// pointer adjustment.
class RewardedVideoViewController : public wick::WKObject, public FrameworkViewController {
public:
    static constexpr int kSeconds = 5;

    // The ad is retained.
    RewardedVideoViewController(HostAdNetwork::Ad* ad, const std::string& location);
    ~RewardedVideoViewController() override;

    HostAdNetwork::Ad* ad() const { return m_pAd; }
    const std::string& location() const { return m_location; }
    bool isFinished() const { return m_bFinished; }
    // Seconds left on the countdown.
    int secondsLeft() const { return m_nSecondsLeft; }

    wick::WKLayer* createScreen() override;
    // A tap skips the video.
    void screenTapped() override;
    // Closes the card without telling the ad network (its reset).
    void cancel();

private:
    void tickSecond(float dt);
    // Closes the card and, when asked, reports the end; later calls do
    // nothing.
    void finish(bool completed, bool report = true);

    HostAdNetwork::Ad* m_pAd;
    std::string m_location;
    bool m_bFinished;
    int m_nSecondsLeft;
    wick::WKLabelTTF* m_pCountdown;
};
