#pragma once
// The one question the game asks the advertising network for a rewarded advert: "is one
// ready?", and the request to show it with what to do when it pays out. The advert service
// installs its implementation with SetCurrent; until then Current() answers a network that
// never has an advert ready, so every "watch an advert" button simply does nothing.
#include <functional>

class RewardedAdvert {
public:
    virtual ~RewardedAdvert() = default;
    virtual bool IsRewardedAdAvailable() const = 0;
    // Shows the advert; `onReward` runs (on the main loop) when it pays out. Does nothing
    // when no advert is available.
    virtual void ShowRewarded(std::function<void()> onReward) = 0;

    // Never nullptr: the installed network, or the one that has nothing to show.
    static RewardedAdvert* Current();
    // Installs a network (not owned) or, with nullptr, goes back to none.
    static void SetCurrent(RewardedAdvert* advert) { installed = advert; }

private:
    static inline RewardedAdvert* installed = nullptr;
};

namespace rewardedadvert_detail {
class NoAdverts final : public RewardedAdvert {
public:
    bool IsRewardedAdAvailable() const override { return false; }
    void ShowRewarded(std::function<void()>) override {}
};
}  // namespace rewardedadvert_detail

inline RewardedAdvert* RewardedAdvert::Current() {
    static rewardedadvert_detail::NoAdverts none;
    return installed ? installed : &none;
}
