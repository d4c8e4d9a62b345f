#pragma once

// The ad network of the platform side, a local stand-in: banner,
// interstitial and rewarded-video requests load on the host clock (banner
// 1 s, interstitial and video 2 s) and then report ready. No network.
class HostAdNetwork {
public:
    static HostAdNetwork* shared();
};
