#pragma once
// A bot that plays fights through the same input path as a person: it reads what the screen
// shows (hand cards with their live costs and numbers, enemies with their intentions and
// health, the player's mana), decides a command (play hand card i on enemy j, or end the
// turn), and BotCommands turns it into the drag or the tap a person makes.
//
// Policies:
//   random  any playable card on any living enemy; ends the turn when nothing can be played.
//   greedy  1. lethal first: a card whose shown damage kills an enemy (through its armour);
//           2. block: when the shown incoming damage exceeds the player's armour, the card with
//              the most armour per mana;
//           3. otherwise the card with the best damage per mana on the weakest enemy (cards that
//              neither hit nor block count a small value per line, so powers still get played);
//           ends the turn when nothing playable is worth anything.
// Both choose with their own seeded generator, never the game's streams, so the bot's choices
// never change what the game draws.
#include "app/BotCommand.h"
#include "engine/Game.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CardObject;
class Enemy;

class Bot {
public:
    enum class Policy { RANDOM, GREEDY };
    static bool ParsePolicy(const std::string& name, Policy& out);

    Bot(Policy policy, uint64_t seed) : policy_(policy), state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

    // Makes one move if the board waits for the player: queues a card play or the end of the
    // turn. Returns false when it is not the player's move or the last move's input is still
    // on its way (the caller keeps ticking).
    bool Act(eng::Game& game);
    // The move the board waits for now, if any (counts it as made).
    std::optional<BotCommand> Decide();

    int cardsPlayed = 0;
    int endTurns = 0;
    int actionsThisTurn = 0;

private:
    struct Choice {
        CardObject* card = nullptr;
        Enemy* target = nullptr;
        double score = 0.0;
    };
    Choice ChooseRandom();
    Choice ChooseGreedy();
    uint64_t Next();
    int Below(int n);  // uniform in [0, n)

    Policy policy_;
    uint64_t state_;
    std::vector<CardObject*> playable_;  // the hand's playable cards of the move being chosen
};
