#pragma once
// What the bot asks of the game, in a player's terms, and the one place that turns it into the
// input a person gives: a card played is a drag of the hand card from where it sits to above
// the aiming line over the target (a down, six moves and an up, one tick apart); the end of a
// turn is a tap on the end-turn button; a choice (a menu button, a map node, a reward entry,
// card, relic or Skip) is a tap on the option's screen object. The gestures are queued on the game's input timeline
// from the current tick, so nothing runs until the game is ticked, and the clock may jump
// between the inputs but never past one.
//
// Giving up on the death popup has no pointer form headless (the popup's buttons belong to the
// window's screen): it is a named action ("give-up"), run at once and heard by a recorder like
// any input, so a replay presses it at the same tick.
#include "engine/Game.h"

#include <functional>
#include <string>

struct BotCommand {
    enum class Kind { PLAYCARD, ENDTURN, CHOOSENODE, CHOOSE, GIVEUP };
    Kind kind = Kind::ENDTURN;
    int card = -1;        // PLAYCARD: the index in the hand
    int enemy = -1;       // PLAYCARD: the index in the enemy list; -1 aims at the middle
    int option = -1;      // CHOOSENODE: the map's node 0 to 2
    std::string target = {};  // CHOOSE: the option's entity ("Button:<label>", "Loot:Card<k>", "Loot:Skip", ...)
    static BotCommand PlayCard(int card, int enemy) { return {Kind::PLAYCARD, card, enemy}; }
    static BotCommand EndTurn() { return {Kind::ENDTURN}; }
    static BotCommand ChooseNode(int node) { return {Kind::CHOOSENODE, -1, -1, node}; }
    static BotCommand Choose(std::string target) { return {Kind::CHOOSE, -1, -1, -1, std::move(target)}; }
    static BotCommand GiveUp() { return {Kind::GIVEUP}; }
};

namespace BotCommands {

inline constexpr const char* kGiveUp = "give-up";

// Queues the command's gesture (or runs its action); false when what it names is not there.
bool Apply(eng::Game& game, const BotCommand& command);

// True while a command's inputs are still on their way (queued, or given but not yet applied).
bool InFlight(eng::Game& game);

// The action behind a name a recording holds; empty for a name the game does not know.
std::function<void()> ActionNamed(const std::string& name);

}  // namespace BotCommands
