/*
 * Plays whole runs with a bot, from the main menu to a win, a loss, a requested stop or a failure,
 * and sums up the results over many seeds. A run boots its own host and then loops: it reads the
 * flow state, takes the branch that fits, and ticks a frame when nothing was pressed. Event-bus
 * problems, broken fight rules, exceeded limits and exceptions all land in one failure list, and
 * the loop goes on only while that list is empty. The numbers reported at the end come from a copy
 * kept while the run record existed, because the record is gone once the run is over.
 */
#include "app/RunAutoplay.h"

#include "app/BotCommand.h"
#include "app/EventLogHash.h"
#include "app/FightInvariants.h"
#include "app/GameBoot.h"
#include "app/GameHost.h"
#include "app/ParallelSeeds.h"
#include "app/ReplayRecorder.h"
#include "app/RunChoices.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RunData.h"
#include "core/SaveLoadManager.h"
#include "engine/Game.h"
#include "fight/DeckManager.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "run/LootManager.h"
#include "run/MapManager.h"
#include "run/MasterManager.h"
#include "run/PlaceholderScreens.h"
#include "run/RunScore.h"

#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

constexpr int kMaxTurns = 500;
// Catches a bot that keeps pressing things without getting anywhere, which the idle limit below
// cannot see because each press restarts it.
constexpr uint64_t kMaxRunFrames = 3000000;
// A screen that shows nothing the bot can press for this long (game time) is a hang.
constexpr double kMaxIdleSeconds = 120.0;

using FlowState = MasterManager::State;

bool Settle(eng::Game& game, FlowState state) { return GameBoot::RunUntilSettled(game, static_cast<int>(state), 60.0); }

bool LootOpen() { return LootManager::instance && !LootManager::instance->isBlocked; }

// What the player sees of the run, kept up to date while the run record exists.
struct Progress {
    // Act and step count from zero here and are reported from one.
    int act = 0, step = 0, deckSize = 0, elitesKilled = 0, enemiesKilled = 0;
    void Observe(const GameData& run) {
        act = run.currentAct;
        step = run.mapStateData.currentStep;
        deckSize = static_cast<int>(DeckManager::BaseLibrary().size());
        elitesKilled = run.questDataFromRun.elitesKilled;
        enemiesKilled = run.questDataFromRun.enemiesKilled;
    }
};

// The reward choice the bot takes: the first boss relic, else the card the greedy rule takes
// (or Skip).
std::string ChooseReward(const LootManager& loot) {
    // Relics are looked at first, so a card is considered only when no relic slot is offered. Card
    // slot 2 becomes "Loot:Card2"; no slot at all means Skip.
    if (!loot.relicSlots.empty()) return "Loot:Relic0";
    const auto slot = RunChoices::PickCard(loot.cardSlots, DeckManager::BaseLibrary(), loot.skipAllowed);
    return slot ? "Loot:Card" + std::to_string(*slot) : "Loot:Skip";
}

}  // namespace

std::string RunResult::Line() const {
    std::ostringstream s;
    s << "seed=" << seed << " class=" << playerClass << " difficulty=" << difficulty << " act=" << act
      << " step=" << step << " result=" << result << " end=" << end << " fights=" << fightsWon
      << " deck=" << deckSize << " score=" << score;
    // Failures follow on indented lines of their own, so the run itself stays on one line.
    for (const std::string& f : failures) s << "\n  failure: " << f;
    return s.str();
}

RunResult PlayOneRun(const AutoplayOptions& options, int seed, const std::string& playerClass) {
    RunResult r;
    r.seed = seed;
    r.playerClass = playerClass;
    r.difficulty = options.difficulty;
    // A single check can return many problems, so the list stops growing at ten. One entry is
    // enough to end the run.
    auto fail = [&](const std::string& why) {
        if (r.failures.size() < 10) r.failures.push_back(why);
    };

    GameHost host({.assets = options.assets,
                   .content = eng::ContentCache::Shared(options.assets),  // parsed once for every run
                   .seed = seed,
                   .clockJump = options.clockJump,
                   .drawn = false,  // nobody watches the bot's game
                   .newRunDifficulty = options.difficulty});
    eng::Game& game = host.Game();
    eng::Engine& engine = host.Engine();
    std::optional<ObserverManager::ProblemScope> busProblems;
    // Set up before the boot so that problems raised while booting count against the run too.
    if (options.check) busProblems.emplace([&](const std::string& problem) { fail("event bus: " + problem); });
    // One checker per fight (the cards gone for a fight are that fight's); checks only while
    // the fight is on, since a reward card joins the run deck before the board goes.
    std::unique_ptr<FightInvariants> checker;
    // Worked out afresh on each pass of the loop and read by the queue hook below, which can fire
    // in the middle of a frame.
    bool fightOn = false;
    if (options.check) {
        FightSession::Current().hooks.onItemFinished = [&] {
            if (fightOn && checker)
                for (auto& f : checker->Check()) fail("after a queue item: " + f);
        };
    }
    host.Boot();
    // Starts after the boot, as it does in playback; otherwise the two hashes would cover
    // different events.
    EventLogHashScope hash;
    // Recording begins before the first menu press, so the press that starts the run is part of
    // the replay.
    if (options.record) options.record->Begin(game, {.mode = "run", .seed = seed, .playerClass = playerClass,
                                                     .difficulty = options.difficulty});

    Progress progress;
    bool lastFightWon = false;
    // The bot's random seed follows from the run's seed, so a run can be repeated. Widening before
    // the multiplication keeps it out of int overflow: seed 1 gives 2654435778.
    Bot bot(options.policy, static_cast<uint64_t>(seed) * 2654435761ull + 17);
    const Card::Class cls = playerClass == "SLIME" ? Card::Class::SLIME : Card::Class::KOBOLD;
    // Each step needs the one before it. A failure here fills the list, so the loop below never
    // starts.
    if (!Settle(game, FlowState::MAINMENU)) fail("the main menu was never reached");
    else if (!GameBoot::TapButton(game, GameBoot::NewRunLabel(cls))) fail("the main menu has no new-run button");
    else if (!Settle(game, FlowState::MAP)) fail("the map was never reached");

    FlowState previous = FlowState::MAP;
    double idleSince = engine.clock.time;
    try {
        while (r.failures.empty()) {
            MasterManager* flow = MasterManager::instance;
            SaveLoadManager* saves = SaveLoadManager::instance;
            if (!flow || !saves) {
                fail("the game lost its flow or its saves");
                break;
            }
            // Copied before the end-of-run tests, so the last values seen survive the pass on
            // which the record disappears.
            if (saves->gameData) progress.Observe(*saves->gameData);
            const FlowState state = flow->currentState;
            // Only the change into an encounter counts, not every pass spent in one. Clearing the
            // flag here lets the new fight's win be counted.
            if (state == FlowState::ENCOUNTER && previous != FlowState::ENCOUNTER) {
                checker = std::make_unique<FightInvariants>(engine);
                lastFightWon = false;
            }
            previous = state;
            PlayerManager* player = PlayerManager::instance;
            GameManager* gm = GameManager::instance;
            // False during transitions and once combat has ended, which keeps both the bot and the
            // checker away from a board that is being set up or cleared.
            fightOn = state == FlowState::ENCOUNTER && gm && player && gm->currentState != GameState::ENDOFCOMBAT &&
                      !flow->IsBusy();
            bool acted = false;

            // The run is over once its record is gone: the final death or the last boss.
            if (!saves->gameData) {
                // A won fight leaves the flag set until the next encounter begins, so it is still
                // set when the record goes after the last boss, and clear after a death in a
                // fight.
                r.result = lastFightWon ? "WIN" : "LOSS";
                r.end = lastFightWon ? "last-boss" : "death";
                break;
            }
            // The act counts from zero, so a stop after act 1 triggers when the value becomes 1,
            // on entering the second act. The result line then says act=2.
            if (options.stopAfterAct > 0 && progress.act >= options.stopAfterAct) {
                r.result = "STOP";
                r.end = "act-" + std::to_string(options.stopAfterAct) + "-done";
                break;
            }
            if (player && player->isDead) {
                r.result = "LOSS";
                r.end = "death";
                break;
            }
            // Rewards come before the fight and map branches, so an open reward screen is dealt
            // with first whatever the flow state is.
            if (LootOpen() && !flow->IsBusy()) {
                if (!GameBoot::CollectRewards(game, ChooseReward)) fail("a reward could not be touched");
                acted = true;
            } else if (fightOn) {
                if (player->deathPopupOpen) {
                    BotCommands::Apply(game, BotCommand::GiveUp());
                    acted = true;
                } else if (bot.Act(game)) {
                    acted = true;
                    // The idle check belongs to a bot move that was made; when the bot has no
                    // move, the pass ends in a plain tick instead.
                    if (options.check)
                        for (auto& f : checker->CheckIdle()) fail(f);
                }
                if (gm->turnCount > kMaxTurns) fail("a fight ran past " + std::to_string(kMaxTurns) + " turns");
            } else if (state == FlowState::ENCOUNTER && gm && gm->currentState == GameState::ENDOFCOMBAT &&
                       !lastFightWon) {
                // Combat stays in its ended state for more than one pass; the flag makes the win
                // count once. Nothing was pressed, so the frame still ticks below.
                lastFightWon = true;
                ++r.fightsWon;
            } else if (state == FlowState::MAP && !flow->IsBusy() && Session().lockCount == 0 && MapManager::instance) {
                std::vector<MapButton::MapNodeType> nodes;
                // Only buttons on show are offered to the choice.
                for (MapButton* b : MapManager::instance->mapButtons)
                    if (b && b->Shown()) nodes.push_back(b->currentmapNodeType());
                // With no player to ask, 1 of 1 stands for full health.
                const int pick = player ? RunChoices::PickNode(nodes, player->currentHealth, player->GetMaxHealth())
                                        : RunChoices::PickNode(nodes, 1, 1);
                if (pick < 0) {
                    r.result = "FAIL";
                    fail("the map offers no node at act " + std::to_string(progress.act + 1) + " step " +
                         std::to_string(progress.step + 1));
                    break;
                }
                if (!GameBoot::TapMapNode(game, pick)) fail("the map node could not be touched");
                game.RunFrames(2);
                acted = true;
            } else if ((state == FlowState::EVENT || state == FlowState::REST || state == FlowState::SHOP ||
                        state == FlowState::TREASURE) &&
                       !flow->IsBusy() && GameBoot::TapButton(game, "Back to the Map")) {
                game.RunFrames(2);
                acted = true;
            }
            // A pass without a press must advance the game itself, or the clock would stand still
            // and the idle limit could never be reached.
            if (!acted) game.Tick();
            else idleSince = engine.clock.time;
            if (options.check && fightOn && checker)
                for (auto& f : checker->Check()) fail("after a frame: " + f);
            // Measured in game time: after a last press at 300 s, the run fails once the clock
            // passes 420 s.
            if (engine.clock.time - idleSince > kMaxIdleSeconds)
                fail("nothing to press for " + std::to_string(static_cast<int>(kMaxIdleSeconds)) + " s in state " +
                     std::string(MasterManager::StateName(state)) + " (a hang)");
            if (game.framesRun > kMaxRunFrames) fail("the run ran past " + std::to_string(kMaxRunFrames) + " frames (a hang)");
        }
    } catch (const std::exception& ex) {
        fail(std::string("exception: ") + ex.what());
    }
    // A failure overrides any other result, and runs that failed before the loop get their result
    // here.
    if (!r.failures.empty()) {
        r.result = "FAIL";
        r.end = "failure";
    }
    r.act = progress.act + 1;
    r.step = progress.step + 1;
    r.deckSize = progress.deckSize;
    // The score takes the act as counted from zero, unlike the reported field above.
    r.score = RunScore::Calculate(r.result == "WIN", progress.act, progress.elitesKilled, progress.enemiesKilled,
                                  options.difficulty);
    r.frames = game.framesRun;
    r.eventHash = hash.Value();
    if (options.record) options.record->Finish(game, r.eventHash);
    // The hook refers to locals of this function, so it must be gone before they are.
    FightSession::Current().hooks.onItemFinished = nullptr;
    return r;
}

RunSummary RunWholeRuns(const AutoplayOptions& options, int runs, std::ostream& out) {
    RunSummary sum;
    long long acts = 0, fights = 0;
    auto play = [&](int i) {
        // Without a chosen class the run's index decides, not its seed: from seed 101, run 0 is
        // SLIME on 101 and run 1 is KOBOLD on 102.
        const std::string cls = !options.playerClass.empty() ? options.playerClass : (i % 2 == 0 ? "SLIME" : "KOBOLD");
        return PlayOneRun(options, options.seed + i, cls);
    };
    ParallelSeeds::Play<RunResult>(runs, options.jobs, play, [&](int, const RunResult& r) {
        out << r.Line() << "\n";
        ++sum.runs;
        if (r.result == "WIN") ++sum.wins;
        else if (r.result == "LOSS") ++sum.losses;
        else ++sum.failures;
        acts += r.act;
        fights += r.fightsWon;
    });
    // With no runs there is nothing to divide by, so the means are left as they were.
    if (sum.runs > 0) {
        sum.meanAct = static_cast<double>(acts) / sum.runs;
        sum.meanFightsWon = static_cast<double>(fights) / sum.runs;
    }
    out << "summary: runs=" << sum.runs << " wins=" << sum.wins << " losses=" << sum.losses
        << " failures=" << sum.failures << std::fixed << std::setprecision(2) << " mean_act=" << sum.meanAct
        << " mean_fights_won=" << sum.meanFightsWon << "\n";
    return sum;
}
