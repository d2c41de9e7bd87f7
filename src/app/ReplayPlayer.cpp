/*
 * Plays a recorded game back and judges it by comparing event-log hashes, or runs a window game
 * with a recorder attached and writes the recording out. Playback makes its refusals first
 * (unreadable file, other content, unknown encounter) and only then boots a host, puts the whole
 * recording on the game's input timeline and ticks up to the end tick. Both directions open the
 * event-log hash after the boot, so the recorded and the replayed hash cover the same stretch of
 * play.
 */
#include "app/ReplayPlayer.h"

#include "app/BootCheck.h"
#include "app/BotCommand.h"
#include "app/ContentHash.h"
#include "app/EventLogHash.h"
#include "app/GameHost.h"
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "app/WindowApp.h"
#include "engine/Log.h"

#include <chrono>
#include <ostream>

namespace {

GameHostOptions HostFor(const Replay& replay, const AppOptions& options, bool clockJump) {
    // The encounter is passed on for a fight alone, so a run or a window game starts without one
    // even if its file names one.
    return {.assets = options.assets,
            .seed = replay.seed,
            .clockJump = clockJump,
            .firstEncounter = replay.mode == "fight" ? replay.encounter : std::string(),
            .newRunDifficulty = replay.difficulty};
}

// Every recorded input at its tick, and a stop at the end so the clock lands on it.
void QueueInputs(eng::Game& game, const Replay& replay) {
    for (const ReplayInput& in : replay.inputs) {
        // The file holds only the name of an action, so what it does is looked up again here.
        if (in.event) game.inputs.Add(in.tick, *in.event);
        else game.inputs.AddAction(in.tick, in.action, BotCommands::ActionNamed(in.action));
    }
    // With the last input at tick 901 and the end at 1204, nothing else on the timeline would make
    // a jumping clock stop at 1204. The entry carries an empty action.
    game.inputs.AddAction(replay.endTick, "end", {});
}

int64_t Now(eng::Game& game) { return game.GetEngine().clock.UnscaledTick(); }

// True at the end tick, once the inputs stamped with it are in (as they were when the
// recording stopped).
bool AtEnd(eng::Game& game, int64_t endTick) {
    // The headless loop ticks no more after a true result, so inputs stamped with the end tick
    // have to be fed here or they would never reach the game.
    if (Now(game) < endTick) return false;
    game.inputs.FeedDue(Now(game), game.GetEngine().input);
    return true;
}

}  // namespace

int PlayReplay(const AppOptions& options, bool windowed, std::ostream& out, std::ostream& err) {
    const std::string file = options.replay.string();
    const ReplayRead read = ReadReplayFile(options.replay);
    if (!read.replay) {
        err << "cardmire: --replay " << file << ": not a replay the game can read: " << read.error << "\n";
        return kExitCannotDo;
    }
    const Replay& replay = *read.replay;
    const std::string content = HashText(ContentHash(options.assets));
    if (content != replay.content) {
        err << "cardmire: --replay " << file << ": it was recorded on other content (content hash " << replay.content
            << "; this game's content is " << content << " under " << options.assets.string()
            << "), so it would not play the same game\n";
        return kExitCannotDo;
    }
    // The other modes do not boot into an encounter, so theirs is not checked.
    if (replay.mode == "fight")
        if (const std::string m = BootCheck::UnknownEncounter(options.assets, "--replay", replay.encounter); !m.empty()) {
            err << m;
            return kExitCannotDo;
        }

    GameHost host(HostFor(replay, options, /*clockJump=*/!windowed));
    host.Boot();
    eng::Game& game = host.Game();
    std::optional<uint64_t> replayed;
    {
        // Opened after the boot and before any input is queued. The value must be read before this
        // block closes.
        EventLogHashScope hash;
        QueueInputs(game, replay);
        if (windowed) {
            WindowOptions window;
            window.title = "Cardmire (replay)";
            window.inputFromTimeline = true;
            window.stopBeforeTick = [&] { return AtEnd(game, replay.endTick); };
            // A window that fails returns its own status at once, with no verdict printed.
            if (const int rc = RunGameWindow(game, options.assets, window); rc != 0) return rc;
        } else {
            while (!AtEnd(game, replay.endTick)) game.Tick();
        }
        // Left empty when the window closes early, say at tick 900 of 1204: a hash over part of
        // the game cannot be compared with the recorded one.
        if (Now(game) >= replay.endTick) replayed = hash.Value();
    }
    out << "replay: " << replay.mode << " seed=" << replay.seed
        << (replay.playerClass.empty() ? "" : " class=" + replay.playerClass)
        << (replay.encounter.empty() ? "" : " encounter=" + replay.encounter) << " inputs=" << replay.inputs.size()
        << " ticks=" << replay.endTick << (windowed ? " (window)" : " (headless)") << "\n";
    if (!replayed) {
        out << "replay: the window was closed at tick " << Now(game) << ", before the end\n";
        return kExitFailed;
    }
    if (*replayed != replay.eventHash) {
        out << "replay: the event log does NOT match: recorded hash " << HashText(replay.eventHash)
            << ", replayed hash " << HashText(*replayed) << "\n";
        return kExitFailed;
    }
    out << "replay: the event log matches the recording (hash " << HashText(*replayed) << ")\n";
    return kExitDone;
}

int RecordWindowGame(const AppOptions& options, std::ostream& out, std::ostream& err, WindowOptions window) {
    // Without a seed the map would draw one of its own that no recording could name.
    const int seed = options.seed.value_or(static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() %
        1000000));
    GameHost host({.assets = options.assets, .seed = seed});
    host.Boot();
    eng::Game& game = host.Game();
    ReplayRecorder recorder;
    int rc = kExitDone;
    {
        EventLogHashScope hash;
        recorder.Begin(game, {.mode = "game", .seed = seed});
        window.title = "Cardmire (recording)";
        if (window.screenshotDir.empty()) window.screenshotDir = options.dataDir / "screenshots";
        rc = RunGameWindow(game, options.assets, window);
        // Must run while the host and the hash scope still stand, since it reads the clock and
        // takes the recorder's callbacks off the game.
        recorder.Finish(game, hash.Value());
    }
    Replay& replay = recorder.Recorded();
    // The recorder leaves this field to its caller, and playback compares it as text, so it is
    // formatted the same way in both places.
    replay.content = HashText(ContentHash(options.assets));
    if (const std::string why = WriteReplayFile(replay, options.record); !why.empty()) {
        err << "cardmire: --record " << options.record.string() << ": " << why << "\n";
        return kExitFailed;
    }
    out << "recorded " << options.record.string() << ": " << replay.inputs.size() << " inputs, " << replay.endTick
        << " ticks, hash " << HashText(replay.eventHash) << "\n";
    eng::LogInfo("recorded a game of {} inputs to {}", replay.inputs.size(), options.record.string());
    return rc;
}
