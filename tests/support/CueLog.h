#pragma once
// Hears every cue the fight posts for the screen (fight/FightCues.h), as the screen would, and
// keeps them in order: which cue, about whom (the combatant's id; a status's holder, a
// close-up's status holder), and what else it said.
#include "engine/World.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/Enemy.h"
#include "fight/FightCues.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class CueLog : public eng::Component {
public:
    struct Heard {
        fightcues::Cue cue;
        int combatant = 0;   // 0: a cue about no combatant
        std::string detail;  // a status's name, a close-up's mode or keyword, "shown"/"hidden"
    };
    std::vector<Heard> heard;

    // A log on an entity of its own in `world`, subscribed to every cue.
    static CueLog& Listen(eng::World& world) {
        eng::Entity& entity = world.Create("CueLog");
        CueLog& log = entity.Add<CueLog>();
        fightcues::SubscribeToCues<CueLog, fightcues::kAllCues>(entity);
        return log;
    }

    int Count(fightcues::Cue cue, const Character* about = nullptr) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.cue == cue && (!about || h.combatant == about->id);
        }));
    }
    // The cues heard, by name, in order ("CAMERASHAKE DAMAGESOUND ...").
    std::string Names() const {
        std::string names;
        for (const Heard& h : heard) names += (names.empty() ? "" : " ") + std::string(ObserverManager::Name(h.cue));
        return names;
    }

    template <fightcues::Cue C>
    void Hear(const eng::Payload& data) {
        Heard h{.cue = C, .combatant = 0, .detail = {}};
        if (const Character* const* c = std::any_cast<const Character*>(&data)) h.combatant = (*c)->id;
        if (const Enemy* const* e = std::any_cast<const Enemy*>(&data)) h.combatant = (*e)->id;
        if (const CharacterBuffDebuff* const* s = std::any_cast<const CharacterBuffDebuff*>(&data)) Describe(h, **s);
        if (const fightcues::ZoomPanelRequest* const* r = std::any_cast<const fightcues::ZoomPanelRequest*>(&data)) {
            Describe(h, *(*r)->status);
            h.detail += (*r)->keyword.empty() ? " mode " + std::to_string((*r)->keywordMode) : " with " + (*r)->keyword;
        }
        if (const bool* shown = std::any_cast<bool>(&data)) h.detail = *shown ? "shown" : "hidden";
        heard.push_back(std::move(h));
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable table = [] {
            eng::HandlerTable t = eng::HandlerTable::Of<CueLog>();
            fightcues::AddCueHandlers<CueLog, fightcues::kAllCues>(t);
            return t;
        }();
        return table;
    }

private:
    static void Describe(Heard& h, const CharacterBuffDebuff& status) {
        h.combatant = status.character ? status.character->id : 0;
        h.detail = BuffDebuffTypeName(status.type);
    }
};

}  // namespace testsupport
