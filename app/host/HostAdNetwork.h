#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/WKObject.h"

class RewardedVideoViewController;

// The ad network of the platform side, a local stand-in with no network.
// Banner, interstitial and rewarded-video requests are loading until their
// load time has passed on the host clock (banner 1 s, interstitial and
// rewarded video 2 s), then ready. Every request and callback is logged and
// kept in a record that tests read.
//
// Two clients use it, as on the platform: the banner and interstitial client
// of the services bridge (ads as objects), and the interstitial and
// rewarded-video client of the application (ads cached by location, answered
// through a delegate). A rewarded video plays as a card of its own, presented
// over everything; watched to its end it pays the configured reward through
// the delegate, skipped it pays nothing. As the platform's client does, a new
// video is cached for the location once one has been shown.
//
// Loading advances once per frame on the director's scheduler. Main thread only.
class HostAdNetwork : public wick::WKObject {
public:
    enum Kind {
        kBanner = 0,
        kInterstitial = 1,
        kRewardedVideo = 2,
    };

    // One ad of the bridge's client.
    class Ad : public wick::WKObject {
    public:
        Kind kind() const { return m_kind; }
        const std::string& unitId() const { return m_unitId; }
        // Loaded and not yet shown.
        bool isReady() const { return m_bLoaded && !m_bShown; }
        bool isLoaded() const { return m_bLoaded; }
        bool isShown() const { return m_bShown; }
        // Called once, when the ad has loaded.
        void setLoadedHandler(std::function<void(Ad*)> handler) { m_loadedHandler = std::move(handler); }

    private:
        friend class HostAdNetwork;
        Ad(Kind kind, const std::string& unitId, double readyAt);

        Kind m_kind;
        std::string m_unitId;
        double m_readyAt;
        bool m_bLoaded;
        bool m_bShown;
        std::function<void(Ad*)> m_loadedHandler;
    };

    // The application client's callbacks.
    class Delegate {
    public:
        virtual ~Delegate() {}
        virtual void didCacheRewardedVideo(const std::string& location) = 0;
        virtual void didCompleteRewardedVideo(const std::string& location, int reward) = 0;
    };

    static HostAdNetwork* shared();
    // Seconds an ad of the kind takes to load.
    static double loadTime(Kind kind);

    // The bridge's client: a new ad that starts loading (autoreleased).
    Ad* requestAd(Kind kind, const std::string& unitId);
    // The ad was put on screen.
    void adShown(Ad* ad);
    // A tap or timeout closed a shown ad.
    void adClosed(Ad* ad);

    // The application's client.
    void start(const std::string& applicationId, const std::string& signature, Delegate* delegate);
    // The delegate goes away: nothing is told to it any more.
    void forgetDelegate(Delegate* delegate);
    void cacheInterstitial(const std::string& location);
    void cacheRewardedVideo(const std::string& location);
    bool hasInterstitial(const std::string& location) const;
    bool hasRewardedVideo(const std::string& location) const;
    // Presents a ready rewarded video (from the key window's root view
    // controller); false, with nothing shown, when none is ready or nothing
    // can present it.
    bool showRewardedVideo(const std::string& location);
    // The video on screen, or null.
    RewardedVideoViewController* playingRewardedVideo() const { return m_pPlaying; }
    // Told by the video's card when it closes: pays the reward when it was
    // watched to its end, then caches the next video.
    void rewardedVideoFinished(RewardedVideoViewController* video, bool completed);
    // The reward of a completed video; the configured one unless set.
    int reward() const;
    void setReward(int reward) { m_nReward = reward; }

    // Every request and callback, in order ("banner request unit", ...).
    const std::vector<std::string>& record() const { return m_record; }
    // Lets every ad go and empties the record (tests).
    void reset();
    // Marks the ads whose load time has passed as loaded and tells their
    // handlers. Called every frame while something loads.
    void update(float dt) override;

private:
    HostAdNetwork();
    void note(const std::string& line);
    void track(Ad* ad);
    static const char* kindName(Kind kind);

    std::vector<Ad*> m_loading;
    // Application client's ads by location, retained.
    std::map<std::string, Ad*> m_cachedInterstitials;
    std::map<std::string, Ad*> m_cachedVideos;
    Delegate* m_pDelegate;
    // Retained while it plays.
    RewardedVideoViewController* m_pPlaying;
    int m_nReward;
    std::vector<std::string> m_record;
};
