#include "core/RewardedAdvert.h"

#include "core/GameSession.h"

namespace {
// Never has an advert and holds no state, so every session may share it.
class NoAdverts final : public RewardedAdvert {
public:
    bool IsRewardedAdAvailable() const override { return false; }
    void ShowRewarded(std::function<void()>) override {}
};
NoAdverts g_none;
}  // namespace

RewardedAdvert* RewardedAdvert::Current() {
    const GameSession* session = GameSession::Find();
    return session && session->advert ? session->advert : &g_none;
}

void RewardedAdvert::SetCurrent(RewardedAdvert* advert) {
    if (!advert && !GameSession::Find()) return;
    Session().advert = advert;
}
