#pragma once
// The rules of cards recognised by their name, all in one place. Each name must match the card
// data exactly; a card of any other name is left alone by every function here.
//
// Playing (PlayRefusal), the first rule that decides:
//   "Unity"                      refused while the board's absorbCount is 0
//   "Combine", "Digest", "Repurpose", "Mass Repurpose", "Sacrifice"
//                                refused while the player has no slime
//   "Channel"                    refused while the player's POWER is below 0
//   "Exploit Weakness"           refused unless some enemy's next move attacks
//   "Finisher"                   refused until three attack cards were used this turn
// A hand card is created (OnCardCreated):
//   "Tower Shield"               costs less by the armour gained this fight, and by each gain
//   "Channel Pain"               less by each health loss of the player this fight
//   "Decimate"                   less by each attack card used this fight
//   "Drain"                      while it exists, the player heals what its direct hits cost
// A card comes into the hand (OnSentToHand) and is discarded (OnDiscarded):
//   "DeadWeight"                 takes 1 POWER while in the hand, gives it back when discarded
//   "Wound", "Curse"             cost 1 and 2 health when discarded
// Resolution, before the lines (BeforeCardEffects):
//   "Prey Upon"                  listens for the death of every enemy (+3 maximum health each)
//   "Sin Greed", "Devour"        listen for the death of the target (20 coins; +2 maximum health)
//   "Double Up"                  the next attack card this turn is cast twice
//   "Focus"                      books its first line's value; that much POWER goes at the end
//                                of the turn
// Resolution, after the lines (AfterCardEffects):
//   "Living Armor"               the board's livingArmorUsage + 1 ("{LIVING}")
// Each hit:
//   "Brutal Slam"                a target's GOOP counts twice (DoublesGoop), and the hit shows
//                                the brutal slam effect (ShowsBrutalSlamHit)
// The card library's offer (SplitStartersNeeded):
//   "Unity", "Digest"            offered once the run deck holds three group-A split cards
//                                (every other group-B split card: one)
#include <optional>
#include <string>

class BoardManager;
class CardObject;
class Character;
class PlayerManager;

namespace rules::NamedCards {

// Why a card cannot be played now: the language key of the text, and its argument {0}.
struct Refusal {
    std::string key;
    std::string argument;
};
std::optional<Refusal> PlayRefusal(const std::string& name, const BoardManager& board, const PlayerManager* player);
// Whether a card of this name can ever be refused (PlayRefusal is nullopt for every other).
bool HasPlayRule(const std::string& name);

void OnCardCreated(CardObject& card);
void OnSentToHand(CardObject& card);
void OnDiscarded(CardObject& card);

void BeforeCardEffects(BoardManager& board, CardObject& card, Character* target);
void AfterCardEffects(BoardManager& board, const CardObject& card);
// The reward of a card that listened for an enemy's death ("OnEnemyDeath" of the hand card).
void OnEnemyDeath(CardObject& card);

// Group-A split cards the run deck needs before this group-B split card is offered.
int SplitStartersNeeded(const std::string& name);

bool DoublesGoop(const std::string& name);
bool ShowsBrutalSlamHit(const std::string& name);

}  // namespace rules::NamedCards
