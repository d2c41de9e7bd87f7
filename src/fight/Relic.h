#pragma once
// A relic: a permanent item of a run, an object on the player's side of the screen with a type
// and a counter X that is saved with the run. Most relics subscribe to combat events and react
// by queueing effect lines at the front of the queue with themselves as the "Proc" callback.
#include "content/RelicType.h"
#include "engine/Entity.h"

#include <string>

class Relic : public eng::Component {
public:
    RelicType type = RelicType::NULL_RELIC;
    int X = 0;
    RelicDropType dropType = RelicDropType::COMMON;
    std::string name;
    std::string description;
    bool slime = false;
    bool kobold = false;
    bool isBlinking = false;
    float relativeTime = 0.0f;

    // Flash and proc sound, before the relic's lines apply.
    virtual void Proc() {}
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable table = eng::HandlerTable::Of<Relic>().On<&Relic::ProcHandler>("Proc");
        return table;
    }

private:
    void ProcHandler() { Proc(); }
};
