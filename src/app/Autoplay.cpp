#include "app/Autoplay.h"

#include "app/BootCheck.h"
#include "app/BotCommand.h"
#include "app/EventLogHash.h"
#include "app/ReplayRecorder.h"
#include "app/FightInvariants.h"
#include "app/GameHost.h"
#include "app/ParallelSeeds.h"
#include "content/CardCatalog.h"
#include "content/ClassProperties.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "app/GameBoot.h"
#include "fight/statuses/StatusTable.h"
#include "run/FightSetup.h"
#include "run/MasterManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

constexpr int kMaxTurns = 500;
constexpr uint64_t kMaxFrames = 200000;

void PrintStatusCoverage(const std::array<bool, kBuffDebuffTypeCount>& seen, bool fixtures, std::ostream& out) {
    int count = 0;
    std::string unseen;
    for (size_t t = 0; t < seen.size(); ++t) {
        if (seen[t]) {
            ++count;
            continue;
        }
        if (!unseen.empty()) unseen += ", ";
        unseen += BuffDebuffTypeName(static_cast<BuffDebuffType>(t));
    }
    out << "coverage: statuses " << count << "/" << seen.size() << (fixtures ? " (fixtures)" : "") << "\n";
    if (!unseen.empty()) out << "unseen statuses: " << unseen << "\n";
}

}  // namespace

std::string FightResult::Line() const {
    std::ostringstream s;
    s << "seed=" << seed << " class=" << playerClass << " encounter=" << encounter << " result=" << result
      << " turns=" << turns << " hp=" << healthLeft << " cards=" << cardsPlayed << " hash=" << std::hex << eventHash;
    for (const std::string& f : failures) s << "\n  failure: " << f;
    return s.str();
}

namespace {

using FlowState = MasterManager::State;

bool Settle(eng::Game& game, FlowState state) { return GameBoot::RunUntilSettled(game, static_cast<int>(state), 60.0); }

// The bot's way across the map: it presses the first node of the run's first step, a normal
// fight, as a player would; the run's opening pool holds the chosen encounter. (The one place
// that picks a node.)
bool PressMapFight(eng::Game& game) { return GameBoot::TapMapNode(game, 0); }

// From the start of the process to the first player turn of the fight, the way a player gets
// there: the boot, the main menu's new run of the class, the map, its fight node. Empty when all
// went well, else what went wrong.
std::string EnterFight(GameHost& host, Card::Class playerClass) {
    eng::Game& game = host.Game();
    if (!Settle(game, FlowState::MAINMENU)) return "the main menu was never reached";
    if (!GameBoot::TapButton(game, GameBoot::NewRunLabel(playerClass))) return "the main menu has no new-run button";
    if (!Settle(game, FlowState::MAP)) return "the map was never reached";
    if (!PressMapFight(game)) return "the map has no fight node";
    if (!Settle(game, FlowState::ENCOUNTER)) return "the fight never started";
    if (!PlayerManager::instance) return "the fight has no player";
    return {};
}

}  // namespace

FightResult PlayOneFight(const AutoplayOptions& options, int seed, const std::string& playerClass,
                         const std::string& encounter) {
    FightResult r;
    r.seed = seed;
    r.playerClass = playerClass;
    r.encounter = encounter;
    auto fail = [&](const std::string& why) {
        if (r.failures.size() < 10) r.failures.push_back(why);
    };

    // Every fight is a game of its own: a fresh install (an in-memory store) booted as a phone
    // boots it, with the seed as the new run's map seed and the encounter as its first fight.
    // The fixture content is read before the assets (its encounters, enemies, cards and decks);
    // the content is parsed once for every fight of the process.
    GameHost host({.assets = options.assets,
                   .overlay = options.fixtures,
                   .content = eng::ContentCache::Shared(options.assets, options.fixtures),
                   .seed = seed,
                   .clockJump = options.clockJump,
                   .drawn = false,  // nobody watches the bot's game
                   .firstEncounter = encounter});
    eng::Game& game = host.Game();
    eng::Engine& engine = host.Engine();
    // A checked fight also fails on a problem of the event bus (a refused subscription, a
    // handler that threw), which an unchecked one only logs.
    std::optional<ObserverManager::ProblemScope> busProblems;
    if (options.check) busProblems.emplace([&](const std::string& problem) { fail("event bus: " + problem); });
    FightInvariants checker(engine);
    if (options.check) {
        FightSession::Current().hooks.onItemFinished = [&] {
            for (auto& f : checker.Check()) fail("after a queue item: " + f);
        };
    }
    host.Boot();

    // The log is the run's from the press of the new-run button on.
    EventLogHashScope hash(options.eventLog);
    if (options.record) options.record->Begin(game, {.mode = "fight", .seed = seed, .playerClass = playerClass,
                                                     .encounter = encounter});

    Bot bot(options.policy, static_cast<uint64_t>(seed) * 2654435761ull + 17);
    if (const std::string why = EnterFight(host, playerClass == "SLIME" ? Card::Class::SLIME : Card::Class::KOBOLD);
        !why.empty())
        fail(why);
    // An encounter that cannot be read stands nobody up: a failure now, not 500 empty turns.
    else if (BoardManager::instance && BoardManager::instance->enemyList.empty())
        fail("the encounter \"" + encounter + "\" has no enemies");
    else if (options.onFightEntered)
        options.onFightEntered();
    PlayerManager* const playerOrNull = PlayerManager::instance;
    try {
        while (r.failures.empty()) {
            GameManager* gm = GameManager::instance;
            if (gm && gm->currentState == GameState::ENDOFCOMBAT) {
                r.result = "WIN";
                break;
            }
            if (!playerOrNull) break;
            PlayerManager& player = *playerOrNull;
            if (player.isDead) {
                r.result = "LOSS";
                break;
            }
            if (player.deathPopupOpen) {
                BotCommands::Apply(game, BotCommand::GiveUp());
            } else if (bot.Act(game)) {
                if (options.check)
                    for (auto& f : checker.CheckIdle()) fail(f);
            } else {
                game.Tick();
            }
            if (options.check)
                for (auto& f : checker.Check()) fail("after a frame: " + f);
            if (gm && gm->turnCount > kMaxTurns) {
                fail("the fight ran past " + std::to_string(kMaxTurns) + " turns");
                break;
            }
            if (game.framesRun > kMaxFrames) {
                fail("the fight ran past " + std::to_string(kMaxFrames) + " frames (a hang)");
                break;
            }
        }
    } catch (const std::exception& ex) {
        fail(std::string("exception: ") + ex.what());
    }
    if (!r.failures.empty()) r.result = "FAIL";
    r.turns = GameManager::instance ? GameManager::instance->turnCount + 1 : 0;
    r.healthLeft = playerOrNull ? playerOrNull->currentHealth : 0;
    r.cardsPlayed = bot.cardsPlayed;
    r.endTurns = bot.endTurns;
    r.frames = game.framesRun;
    r.eventHash = hash.Value();
    if (options.record) options.record->Finish(game, r.eventHash);
    r.statusesSeen = statuses::StatusCoverage::Current().seen;
    // The engine goes before the session and may still post while its entities go: nothing
    // may reach this function's locals then (the hash lets go as it goes).
    FightSession::Current().hooks.onItemFinished = nullptr;
    return r;
}

AutoplaySummary RunAutoplay(const AutoplayOptions& options, std::ostream& out) {
    AutoplaySummary sum;
    std::vector<std::string> encounters;
    if (!options.encounter.empty()) {
        for (const std::string& name : BootCheck::EncounterList(options.encounter)) {
            if (const std::string unknown = BootCheck::UnknownEncounter(options.assets, "--encounter", name);
                !unknown.empty()) {
                out << unknown;
                sum.failures = 1;
                return sum;
            }
            encounters.push_back(name);
        }
    } else {
        eng::AssetStore assets(options.fixtures.empty() ? options.assets : options.fixtures);
        encounters = assets.List("Encounters");
    }
    if (encounters.empty()) {
        out << "no encounters found under " << options.assets.string() << "/Encounters\n";
        sum.failures = 1;
        return sum;
    }
    std::array<bool, kBuffDebuffTypeCount> seen{};
    // The fixture encounters are made to be played together: each at least once.
    const int fights = options.fixtures.empty() ? options.fights : std::max(options.fights, static_cast<int>(encounters.size()));
    // Each fight keeps its own event log until its turn to be added, so the log is in seed order too.
    struct Played {
        FightResult result;
        std::vector<std::string> log;
    };
    auto play = [&](int i) {
        const std::string cls = !options.playerClass.empty() ? options.playerClass : (i % 2 == 0 ? "SLIME" : "KOBOLD");
        const std::string& enc = encounters[static_cast<size_t>(i) % encounters.size()];
        Played p;
        if (!options.eventLog) {
            p.result = PlayOneFight(options, options.seed + i, cls, enc);
            return p;
        }
        AutoplayOptions own = options;
        own.eventLog = &p.log;
        p.result = PlayOneFight(own, options.seed + i, cls, enc);
        return p;
    };
    ParallelSeeds::Play<Played>(fights, options.jobs, play, [&](int, Played& p) {
        const FightResult& r = p.result;
        if (options.eventLog) options.eventLog->insert(options.eventLog->end(), p.log.begin(), p.log.end());
        out << r.Line() << "\n";
        if (r.result == "WIN") ++sum.wins;
        else if (r.result == "LOSS") ++sum.losses;
        else ++sum.failures;
        sum.frames += r.frames;
        sum.cardsPlayed += r.cardsPlayed;
        sum.endTurns += r.endTurns;
        for (size_t t = 0; t < seen.size(); ++t) seen[t] = seen[t] || r.statusesSeen[t];
    });
    out << "summary: fights=" << fights << " wins=" << sum.wins << " losses=" << sum.losses
        << " failures=" << sum.failures << " cards=" << sum.cardsPlayed << " endturns=" << sum.endTurns
        << " frames=" << sum.frames << "\n";
    if (options.coverage) PrintStatusCoverage(seen, !options.fixtures.empty(), out);
    return sum;
}
