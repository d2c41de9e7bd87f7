#include "app/ReplayRecorder.h"

void ReplayRecorder::Begin(eng::Game& game, Replay header) {
    replay_ = std::move(header);
    finished_ = false;
    eng::Engine& engine = game.GetEngine();
    // An event off the timeline keeps its stamp (the clock's jump may hand it over early);
    // live input is stamped now.
    engine.input.onInjected = [this, &engine](const eng::InputEvent& event, std::optional<int64_t> tick) {
        replay_.inputs.push_back({tick.value_or(engine.clock.UnscaledTick()), event, {}});
    };
    game.inputs.onAction = [this, &engine](const std::string& name) {
        replay_.inputs.push_back({engine.clock.UnscaledTick(), std::nullopt, name});
    };
}

void ReplayRecorder::Finish(eng::Game& game, uint64_t eventHash) {
    game.GetEngine().input.onInjected = nullptr;
    game.inputs.onAction = nullptr;
    replay_.endTick = game.GetEngine().clock.UnscaledTick();
    replay_.eventHash = eventHash;
    finished_ = true;
}
