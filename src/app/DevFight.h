#pragma once
// `cardmire --fight NAME [--class SLIME|KOBOLD] [--seed N]`: a window that opens straight into
// one fight with the class's starting deck, for trying the fight screen by hand.
#include "app/AppOptions.h"

#include <cstdint>

class GameHost;
class PlayerManager;
namespace eng { class Engine; }

int RunDevFight(const AppOptions& options);

// The fight of `--fight` mode on a host's board, without the window (RunDevFight adds the window and
// the sound; tests drive it headless): the content, a run with the class's starting deck, the
// fight screen, the board, the player and the encounter, and the fight started.
//
// There is no run around it, so no game-over screen: when the player dies for good (Give up on
// the death popup) the fight stops where it stands. The board runs nothing more, queued or under
// way, so no turn passes and no enemy strikes; the screen shows the defeat, and a moment later
// Finished() tells the window to close.
class DevFight {
public:
    DevFight(GameHost& host, const AppOptions& options);
    ~DevFight();
    DevFight(const DevFight&) = delete;
    DevFight& operator=(const DevFight&) = delete;

    PlayerManager& Player() const { return *player_; }
    bool Lost() const;      // the player has died for good and the fight has stopped
    bool Finished() const;  // lost, and the defeat has been on screen for kDefeatShownSeconds

    static constexpr double kDefeatShownSeconds = 2.5;  // real time

private:
    eng::Engine& engine_;
    PlayerManager* player_ = nullptr;
    uint64_t stopper_ = 0;  // the entity that stops the fight after the final death
};
