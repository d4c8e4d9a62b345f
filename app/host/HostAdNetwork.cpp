/*
 * Simulates ad loading and rewarded-video playback against the host clock. requestAd and the cache
 * calls pass a new ad to track, which retains it in m_loading and schedules update; update marks
 * due ads loaded, runs their handlers and unschedules itself once the list is empty. Cached ads
 * also sit in a map by location under a reference of their own. showRewardedVideo presents a card
 * for a ready video and keeps it in m_pPlaying until rewardedVideoFinished settles the reward and
 * caches the next video, or reset cancels it.
 */
#include "app/host/HostAdNetwork.h"

#include <algorithm>

#include "app/RewardedVideoViewController.h"
#include "app/framework/FrameworkWindow.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/platform/host/time/HostClock.h"
#include "game/services/ServicesConfiguration.h"

namespace {


double now() {
    return wick::HostClock::current()->now();
}

}  // namespace

HostAdNetwork::Ad::Ad(Kind kind, const std::string& unitId, double readyAt)
    : m_kind(kind), m_unitId(unitId), m_readyAt(readyAt), m_bLoaded(false), m_bShown(false) {}

HostAdNetwork::HostAdNetwork() : m_pDelegate(nullptr), m_pPlaying(nullptr), m_nReward(-1) {}

HostAdNetwork* HostAdNetwork::shared() {
    static HostAdNetwork* s_network = new HostAdNetwork();
    return s_network;
}

double HostAdNetwork::loadTime(Kind kind) {
    return kind == kBanner ? 1.0 : 2.0;
}

const char* HostAdNetwork::kindName(Kind kind) {
    switch (kind) {
        case kBanner:
            return "banner";
        case kInterstitial:
            return "interstitial";
        case kRewardedVideo:
            return "rewarded video";
    }
    return "ad";
}

void HostAdNetwork::note(const std::string& line) {
    wick::WKLog("ad network: %s", line.c_str());
    m_record.push_back(line);
}

void HostAdNetwork::track(Ad* ad) {
    // The loading list's reference, given back by update after the handler has run, or by reset.
    // It keeps an autoreleased ad alive when its requester does not hold it.
    ad->retain();
    m_loading.push_back(ad);
    // Scheduling again only keeps the timer; a new director gets its own.
    wick::WKDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

HostAdNetwork::Ad* HostAdNetwork::requestAd(Kind kind, const std::string& unitId) {
    Ad* ad = new Ad(kind, unitId, now() + loadTime(kind));
    ad->autorelease();
    note(std::string(kindName(kind)) + " request " + unitId);
    track(ad);
    return ad;
}

void HostAdNetwork::adShown(Ad* ad) {
    if (ad && ad->m_bLoaded && !ad->m_bShown) {
        ad->m_bShown = true;
        note(std::string(kindName(ad->m_kind)) + " shown " + ad->m_unitId);
    }
}

void HostAdNetwork::adClosed(Ad* ad) {
    if (ad) {
        note(std::string(kindName(ad->m_kind)) + " closed " + ad->m_unitId);
    }
}

void HostAdNetwork::start(const std::string& applicationId, const std::string& signature, Delegate* delegate) {
    m_pDelegate = delegate;
    note("start " + applicationId);
}

void HostAdNetwork::forgetDelegate(Delegate* delegate) {
    // A delegate that start has since replaced clears nothing, so its going away does not cut off
    // the new one.
    if (m_pDelegate == delegate) {
        m_pDelegate = nullptr;
    }
}

void HostAdNetwork::cacheInterstitial(const std::string& location) {
    // A reference into the map: a new location gets a null entry here, which the assignment below
    // fills.
    Ad*& cached = m_cachedInterstitials[location];
    // An ad still loading counts as cached, so repeated calls start one load; a shown ad is
    // replaced.
    if (cached && !cached->m_bShown) {
        return;
    }
    WK_SAFE_RELEASE(cached);
    cached = new Ad(kInterstitial, location, now() + loadTime(kInterstitial));
    note("cache interstitial " + location);
    track(cached);
}

void HostAdNetwork::cacheRewardedVideo(const std::string& location) {
    Ad*& cached = m_cachedVideos[location];
    if (cached && !cached->m_bShown) {
        return;
    }
    WK_SAFE_RELEASE(cached);
    cached = new Ad(kRewardedVideo, location, now() + loadTime(kRewardedVideo));
    note("cache rewarded video " + location);
    // m_pDelegate is read when the handler runs, so a delegate forgotten during the load is not
    // called.
    cached->setLoadedHandler([this](Ad* ad) {
        note("did cache rewarded video " + ad->unitId());
        if (m_pDelegate) {
            m_pDelegate->didCacheRewardedVideo(ad->unitId());
        }
    });
    track(cached);
}

bool HostAdNetwork::hasInterstitial(const std::string& location) const {
    auto it = m_cachedInterstitials.find(location);
    return it != m_cachedInterstitials.end() && it->second && it->second->isReady();
}

bool HostAdNetwork::hasRewardedVideo(const std::string& location) const {
    auto it = m_cachedVideos.find(location);
    return it != m_cachedVideos.end() && it->second && it->second->isReady();
}

bool HostAdNetwork::showRewardedVideo(const std::string& location) {
    if (!hasRewardedVideo(location)) {
        note("no rewarded video ready " + location);
        return false;
    }
    FrameworkViewController* root = FrameworkWindow::keyRootViewController();
    if (!root || m_pPlaying || root->presentedViewController()) {
        note("rewarded video cannot be presented " + location);
        return false;
    }
    Ad* video = m_cachedVideos[location];
    RewardedVideoViewController* card = new RewardedVideoViewController(video, location);
    root->presentViewController(card, true);
    // Presenting returns no result, so the card's link to its presenter tells whether it was
    // shown.
    if (card->presentingViewController() != root) {
        card->release();
        note("rewarded video cannot be presented " + location);
        return false;
    }
    // The card's creation reference passes to m_pPlaying.
    m_pPlaying = card;
    // Once marked shown, the video no longer counts as ready, and the next cacheRewardedVideo for
    // the location replaces it.
    adShown(video);
    return true;
}

void HostAdNetwork::rewardedVideoFinished(RewardedVideoViewController* video, bool completed) {
    // With m_pPlaying cleared below before any callback, a second report for the same card stops
    // here and pays nothing more.
    if (!video || video != m_pPlaying) {
        return;
    }
    m_pPlaying = nullptr;
    // A copy, because the release below may destroy the card before the next video is cached.
    const std::string location = video->location();
    adClosed(video->ad());
    if (completed) {
        const int paid = reward();
        note("did complete rewarded video " + location + " reward " + std::to_string(paid));
        if (m_pDelegate) {
            m_pDelegate->didCompleteRewardedVideo(location, paid);
        }
    } else {
        note("rewarded video skipped " + location);
    }
    video->release();
    cacheRewardedVideo(location);
}

int HostAdNetwork::reward() const {
    // A negative value means not set, so setReward(0) pays 0 while -1 falls back to the configured
    // reward.
    return m_nReward >= 0 ? m_nReward : ServicesConfiguration::shared().rewardedVideoReward;
}

void HostAdNetwork::reset() {
    if (RewardedVideoViewController* playing = m_pPlaying) {
        // Cleared before cancel, so a report from the card during it is ignored: no reward, no
        // second release, no new video cached.
        m_pPlaying = nullptr;
        playing->cancel();
        playing->release();
    }
    // A cached ad that is still loading has two references: one goes here, the other with its map.
    for (Ad* ad : m_loading) {
        ad->release();
    }
    m_loading.clear();
    for (auto& cached : m_cachedInterstitials) {
        WK_SAFE_RELEASE(cached.second);
    }
    m_cachedInterstitials.clear();
    for (auto& cached : m_cachedVideos) {
        WK_SAFE_RELEASE(cached.second);
    }
    m_cachedVideos.clear();
    m_pDelegate = nullptr;
    m_nReward = -1;
    m_record.clear();
}

void HostAdNetwork::update(float dt) {
    const double time = now();
    // Handlers may request new ads: work on the ads due now.
    std::vector<Ad*> due;
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        // A banner requested at clock 5.0 is due in the first update at 6.0 or later. Its list
        // reference moves to due with the pointer.
        if ((*it)->m_readyAt <= time) {
            due.push_back(*it);
            it = m_loading.erase(it);
        } else {
            ++it;
        }
    }
    for (Ad* ad : due) {
        ad->m_bLoaded = true;
        note(std::string(kindName(ad->m_kind)) + " loaded " + ad->m_unitId);
        if (ad->m_loadedHandler) {
            std::function<void(Ad*)> handler = std::move(ad->m_loadedHandler);
            handler(ad);
        }
        ad->release();
    }
    // Checked after the handlers, so a load started by one of them keeps the update scheduled.
    if (m_loading.empty()) {
        if (wick::WKScheduler* scheduler = wick::WKDirector::sharedDirector()->getScheduler()) {
            scheduler->unscheduleUpdateForTarget(this);
        }
    }
}
