#pragma once
// What the fight tells the screen: the sounds and effects of what happened, a status's flash,
// the close-ups and the hand's visibility. The game posts them on the bus, each with a plain
// key, and goes on; only the presentation (and tests) listen, so a fight with no screen is
// silent by having no listener. What each carries:
//   the character cues (kCharacterCues)  the `const Character*` the cue is about
//   PROCEFFECT                           the `const CharacterBuffDebuff*` whose icon flashes
//   OPENZOOMPANEL                        a `const ZoomPanelRequest*`, valid during the post
//   SHOWBUFFDEBUFFGROUP                  the `const Enemy*` whose panels open
//   SETHANDVISIBLE                       a bool: the hand is shown (false while the death popup is open)
//   DRAWCARDSOUND, BUTTONCLICKSOUND      nothing
// The player's armour flash and its sound follow ONARMOURGAINED, which the rules post anyway.
#include "core/ObserverManager.h"
#include "engine/Entity.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

class CharacterBuffDebuff;

namespace fightcues {

using Cue = ObserverManager::EventType;

// The cues of a combatant, in the order of the events.
inline constexpr std::array kCharacterCues = {
    Cue::DAMAGESOUND,          // health lost to a hit
    Cue::ARMORDAMAGESOUND,     // a hit lands on armour
    Cue::HEALSOUND,
    Cue::BUFFSOUND,
    Cue::DEBUFFSOUND,
    Cue::PROCSOUND,            // a status fires
    Cue::CAMERASHAKE,          // 0.2 s, a direct hit on the player
    Cue::TAKEDAMAGEANIMATION,  // the player's hit flash: an enemy's direct hit
    Cue::BUFFEFFECT,           // on an enemy, at its position (scaled, see effectSizeMultiplier)
    Cue::DEBUFFEFFECT,         // on an enemy, at its position
    Cue::GOOPEFFECT,           // on anyone, at its position plus effectOffSet
};

// A status's close-up: its own panel, its keywords shown as `keywordMode` asks (the language's
// keyword modes), or with `keyword`'s own panel below when that is set (GOOP's "consume").
struct ZoomPanelRequest {
    const CharacterBuffDebuff* status = nullptr;
    int keywordMode = 0;
    std::string keyword;
};

// Every cue, the combatants' first.
inline constexpr std::array kAllCues = {
    Cue::DAMAGESOUND, Cue::ARMORDAMAGESOUND, Cue::HEALSOUND, Cue::BUFFSOUND, Cue::DEBUFFSOUND, Cue::PROCSOUND,
    Cue::CAMERASHAKE, Cue::TAKEDAMAGEANIMATION, Cue::BUFFEFFECT, Cue::DEBUFFEFFECT, Cue::GOOPEFFECT,
    Cue::PROCEFFECT, Cue::OPENZOOMPANEL, Cue::SHOWBUFFDEBUFFGROUP, Cue::SETHANDVISIBLE, Cue::DRAWCARDSOUND,
    Cue::BUTTONCLICKSOUND,
};

// Posts a cue on the current session's bus.
inline void Post(Cue cue, const eng::Payload& data = {}) { ObserverManager::GetInstance().PostMessage(cue, data); }

// A listener of many cues at once is a component with `template <Cue> void Hear(const
// eng::Payload&)`. Its table registers Hear<cue> for each cue of `Cues` under the cue's own
// name (AddCueHandlers), and SubscribeToCues subscribes its entity to all of them.
template <class Listener, const auto& Cues = kCharacterCues>
eng::HandlerTable& AddCueHandlers(eng::HandlerTable& table) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (table.On<&Listener::template Hear<Cues[I]>>(std::string(ObserverManager::Name(Cues[I]))), ...);
    }(std::make_index_sequence<Cues.size()>{});
    return table;
}

template <class Listener, const auto& Cues = kCharacterCues>
void SubscribeToCues(eng::Entity& listener) {
    ObserverManager& bus = ObserverManager::GetInstance();
    [&]<size_t... I>(std::index_sequence<I...>) {
        (bus.Subscribe<&Listener::template Hear<Cues[I]>>(ObserverManager::Key(Cues[I]), listener), ...);
    }(std::make_index_sequence<Cues.size()>{});
}

}  // namespace fightcues
