#pragma once
// The one question the game asks the advertising network for a rewarded advert: "is one
// ready?", the request to show it with what to do when it pays out, and the request for a
// full-screen advert between map steps. The advert service
// installs its implementation into the game session with SetCurrent; until then (and outside
// a session) Current() answers a network that never has an advert ready, so every "watch an
// advert" button simply does nothing.
#include <functional>

class RewardedAdvert {
public:
    virtual ~RewardedAdvert() = default;
    virtual bool IsRewardedAdAvailable() const = 0;
    // Shows the advert; `onReward` runs (on the main loop) when it pays out. Does nothing
    // when no advert is available.
    virtual void ShowRewarded(std::function<void()> onReward) = 0;
    // Shows a full-screen advert between map steps; a network without one does nothing.
    virtual void ShowInterstitialAd() {}

    // Never nullptr: the installed network, or the one that has nothing to show.
    static RewardedAdvert* Current();
    // Installs a network (not owned) or, with nullptr, goes back to none.
    static void SetCurrent(RewardedAdvert* advert);
};
