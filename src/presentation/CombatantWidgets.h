#pragma once
// The combatants' widgets: the health text, the armour badge and its number, the enemy's
// name, the status icons with their numbers (the POWER and TOUGHNESS counters first), the
// enemy's intention icon and number and its aimed-at marker, and the player's mana text, coins,
// relic columns, slime slots and death popup panel. The fight logic keeps only the numbers;
// these objects are made and refreshed from them only where a screen exists (the window, and
// the tests that build the fight screen). A headless game makes none of them and formats no
// text.
//
// Owns: per combatant, the widget objects under the combatant's screen object (the death
// popup panel under the screen root), made on the first frame the combatant is seen and gone
// with it; a status's icon is its own entity's screen object (so a tap on it reaches the
// status), placed in its holder's container or, for a slime form, in a slime slot; a relic's
// icon is its entity's screen object in a relic column.
// Called by: the fight screen (Sync at the start of every frame's drawing, before it styles
// and lays the widgets out; the lookups), the game's flow (ArrangePlayerDisplay per screen).
// Never: changes a number of the fight.
#include "engine/ScreenObject.h"
#include "engine/ShownNumbers.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class Character;
class CharacterBuffDebuff;
class Enemy;
class PlayerManager;

class CombatantWidgets {
public:
    static constexpr int kSlimeSlots = 3;

    struct Widgets {
        eng::ScreenRef healthText;   // "<current> / <maximum>"
        eng::ScreenRef armourImage;  // the armour badge
        eng::ScreenRef armourText;   // its number
        eng::ScreenRef name;         // the enemy's shown name
        eng::ScreenRef statusContainer;
        std::array<eng::ScreenRef, 2> counterIcons{};  // POWER and TOUGHNESS, first in the container
        // Enemies.
        eng::ScreenRef intentionImage, intentionNumber, targetSprite;
        // The player.
        eng::ScreenRef manaText, coinText, relicsLeft, relicsRight, resurrectionPanel;
        std::array<eng::ScreenRef, kSlimeSlots> slimeSlots{}, emptyFillers{};  // slot 0: the newest slime

        // The texts are formatted again only when their numbers change.
        eng::ShownNumbers<2> healthShown, manaShown;
        eng::ShownNumbers<1> armourShown, coinsShown;
        // What the intention shows, as last written.
        int shownIntentionIcon = -1;
        bool intentionWritten = false;
        std::optional<int> shownDamage;
        std::string shownRepeat;
    };

    explicit CombatantWidgets(eng::ScreenTree& tree);
    ~CombatantWidgets();
    CombatantWidgets(const CombatantWidgets&) = delete;
    CombatantWidgets& operator=(const CombatantWidgets&) = delete;

    // The window's widgets (the fight screen's), nullptr where no screen is built.
    static CombatantWidgets* Current();

    // Makes the widgets of combatants seen for the first time, lets go of those gone, and
    // shows every combatant's numbers.
    void Sync();

    // The widgets of a combatant, nullptr before its first Sync.
    const Widgets* Of(const Character& character) const;
    eng::ScreenObject* Get(const eng::ScreenRef& ref) const { return ref.Get(tree_); }

    // The picture of a status's icon (its child "Icon"), nullptr while it has none.
    eng::ScreenObject* StatusPicture(const CharacterBuffDebuff& status) const;
    // The counter (POWER, TOUGHNESS) whose icon is `object`, nullptr for any other object.
    CharacterBuffDebuff* CounterOfIcon(const eng::ScreenObject& object) const;

    // The slime slots and their empty fillers, shown or hidden together.
    void ShowSlimeSlots(const PlayerManager& player, bool shown);

    // The player's head-up display per screen: the coins shown or not, and the relic columns
    // shown (and tappable) or faded out; nullopt leaves the columns as they are.
    void ArrangePlayerDisplay(bool coinsShown, std::optional<bool> relicBarsShown);

private:
    Widgets& Build(Character& character);
    void BuildPlayer(PlayerManager& player, Widgets& w);
    void BuildEnemy(Enemy& enemy, Widgets& w);
    void ShowNumbers(Character& character, Widgets& w);
    void ShowStatuses(Character& character, Widgets& w);
    void ShowEnemy(Enemy& enemy, Widgets& w);
    void ShowPlayer(PlayerManager& player, Widgets& w);
    void ShowStatusNumber(CharacterBuffDebuff& status, eng::ScreenObject& icon);
    void ApplyArrangement(Widgets& w);

    eng::ScreenTree& tree_;
    std::map<uint64_t, Widgets> widgets_;  // by the combatant's entity id
    // The number each status icon shows, by the id of its text object.
    std::map<uint64_t, int> statusShown_;
    bool coinsShown_ = true;
    std::optional<bool> relicBarsShown_;
};
