// Recordings and their replays: a bot fight and a short run recorded headless replay to the
// same event-log hash; a replay that lost an input, or was recorded on other content, says so;
// a file that is not a replay is refused with what is wrong.
#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/ContentHash.h"
#include "app/EventLogHash.h"
#include "app/ReplayFile.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/RunAutoplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Recording, hashing and replaying all use this one directory, so a replay's content hash agrees
// with the game's unless a test changes it.
const fs::path kAssets = CARDMIRE_TEST_ASSETS;

// Records bot games in memory, writes them to a file and plays that file through PlayReplay, so
// the tests cover the written format as well as the playing.
class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests apart when they run side by side. A
        // directory left by an earlier process with the same id is emptied first.
        dir_ = fs::temp_directory_path() / ("cardmire-replay-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code remove_all reports a failed delete instead of throwing, so clean-up
        // can't fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The recorder listens through the options while the fight is played. Losing is fine, since a
    // lost fight replays as well as a won one; "FAIL" is not.
    Replay RecordFight(int seed, const char* cls, const char* encounter, Bot::Policy policy) {
        ReplayRecorder recorder;
        AutoplayOptions options;
        options.assets = kAssets;
        options.policy = policy;
        options.record = &recorder;
        const FightResult r = PlayOneFight(options, seed, cls, encounter);
        EXPECT_NE(r.result, "FAIL") << r.Line();
        EXPECT_EQ(recorder.Recorded().eventHash, r.eventHash) << "the recording ends with the fight's own hash";
        return Finish(recorder);
    }
    // Stopping after the first act keeps the run short. The bot's policy stays at the options'
    // default.
    Replay RecordRun(int seed, const char* cls) {
        ReplayRecorder recorder;
        AutoplayOptions options;
        options.assets = kAssets;
        options.stopAfterAct = 1;
        options.record = &recorder;
        const RunResult r = PlayOneRun(options, seed, cls);
        EXPECT_NE(r.result, "FAIL") << r.Line();
        return Finish(recorder);
    }
    // Takes a copy of the finished recording and stamps it with the content hash. PlayReplay
    // compares that stamp with the game's own content before playing, so a replay without the
    // right one would be refused.
    Replay Finish(ReplayRecorder& recorder) {
        EXPECT_TRUE(recorder.Finished());
        Replay replay = recorder.Recorded();
        replay.content = HashText(ContentHash(kAssets));
        return replay;
    }

    // The status is 0 when the replay matches, 1 when it was played but its hash differs, and 2
    // when it was refused before play.
    struct Played {
        int status;
        std::string out, err;
    };
    // WriteReplayFile answers an empty string on success. The file name is the same on every call,
    // so a later replay in the same test takes the place of the earlier one.
    Played Replayed(const Replay& replay) {
        const fs::path file = dir_ / "game.replay.json";
        EXPECT_EQ(WriteReplayFile(replay, file), "");
        return ReplayedFile(file);
    }
    // Output and errors go to separate streams, which lets a test show that a refused replay
    // printed nothing to out.
    Played ReplayedFile(const fs::path& file) {
        AppOptions options;
        options.assets = kAssets;
        options.replay = file;
        std::ostringstream out, err;
        const int status = PlayReplay(options, /*windowed=*/false, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir_;
};

TEST_F(ReplayTest, RecordedBotGamesReplayHeadlessToTheSameEventLog) {
    const Replay fights[] = {RecordFight(5, "SLIME", "Act1_2", Bot::Policy::GREEDY),
                             RecordFight(9, "KOBOLD", "Act1_4", Bot::Policy::RANDOM), RecordRun(40, "SLIME")};
    for (const Replay& replay : fights) {
        // A recording with hardly any input could match without proving that inputs are replayed
        // at all.
        ASSERT_GT(replay.inputs.size(), 10u) << replay.mode;
        const Played p = Replayed(replay);
        EXPECT_EQ(p.status, 0) << replay.mode << "\n" << p.out << p.err;
        EXPECT_NE(p.out.find("the event log matches the recording (hash " + HashText(replay.eventHash) + ")"),
                  std::string::npos)
            << p.out;
    }
}

TEST_F(ReplayTest, AReplayThatLostACardPlayNoLongerMatches) {
    Replay replay = RecordFight(5, "SLIME", "Act1_2", Bot::Policy::GREEDY);
    // The first drag's press: without it the card is never picked up, and the fight goes otherwise.
    auto firstDrag = replay.inputs.begin();
    // Stops at the first entry whose successor is a pointer move. For down, up, down, move it
    // passes the first two and stops at the third. Entries may hold an action in place of an
    // event, hence the test of event before its kind is read. The last entry has no successor and
    // is passed over, so a recording without a drag ends at end() and fails the assertion.
    while (firstDrag != replay.inputs.end() &&
           !(firstDrag + 1 != replay.inputs.end() && (firstDrag + 1)->event &&
             (firstDrag + 1)->event->kind == eng::InputEvent::Kind::PointerMove))
        ++firstDrag;
    ASSERT_NE(firstDrag, replay.inputs.end());
    // The remaining inputs keep their ticks, so the press is the one difference from the
    // recording.
    replay.inputs.erase(firstDrag);
    const Played p = Replayed(replay);
    // Status 1, not 2: the file is still a well-formed replay, so it is played to its end and only
    // then found to differ.
    EXPECT_EQ(p.status, 1) << p.out << p.err;
    EXPECT_NE(p.out.find("the event log does NOT match: recorded hash " + HashText(replay.eventHash)),
              std::string::npos)
        << p.out;
}

TEST_F(ReplayTest, AReplayOfOtherContentSaysSoWithBothHashesAndIsNotPlayed) {
    Replay replay = RecordFight(5, "SLIME", "Act1_2", Bot::Policy::GREEDY);
    // Kept before it is overwritten, because the message must name both hashes. The replacement is
    // made of hex digits, so the file still reads as a replay and is refused for its content, not
    // its form.
    const std::string ours = replay.content;
    replay.content = "123abc";
    const Played p = Replayed(replay);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "") << "nothing is played";
    EXPECT_NE(p.err.find("recorded on other content (content hash 123abc; this game's content is " + ours),
              std::string::npos)
        << p.err;
}

TEST_F(ReplayTest, TheContentHashFollowsTheRulesFilesAndNotTheArt) {
    const fs::path root = dir_ / "assets";
    fs::create_directories(root / "Cards");
    fs::create_directories(root / "Images");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ContentHash reads it.
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(root / p) << text; };
    write("Cards/Strike.json", "{\"name\":\"Strike\"}");
    const uint64_t base = ContentHash(root);
    write("Images/Strike.png", "picture");
    write("README.md", "notes");
    EXPECT_EQ(ContentHash(root), base) << "art and notes cannot change a game";
    write("Cards/Strike.json", "{\"name\":\"Strike!\"}");
    // The rename below is compared with this hash, not with base: the bytes stay the same from
    // here on, so a difference can come from the file's name alone.
    const uint64_t edited = ContentHash(root);
    EXPECT_NE(edited, base);
    fs::rename(root / "Cards/Strike.json", root / "Cards/Guard.json");
    EXPECT_NE(ContentHash(root), edited) << "a renamed file is other content";
}

TEST_F(ReplayTest, AFileThatIsNotAReplayIsRefusedWithWhatIsWrong) {
    Replay r;
    r.mode = "fight";
    r.seed = 3;
    r.playerClass = "KOBOLD";
    r.encounter = "Act1_1";
    r.content = "ab12";
    r.endTick = 50;
    r.eventHash = 0xfeed;
    // One pointer event, one key event and one action without an event, so both forms of entry are
    // covered. The last two share tick 12: inputs may fall on the same tick, but may not go back.
    r.inputs = {{10, eng::InputEvent{eng::InputEvent::Kind::PointerDown, {1.5f, 2.25f}}, {}},
                {12, eng::InputEvent{eng::InputEvent::Kind::KeyDown, {}, eng::Key::S}, {}},
                {12, std::nullopt, "give-up"}};
    // The round trip is compared as text: writing, reading and writing again must give the same
    // characters.
    const std::string good = ReplayToJson(r);
    const ReplayRead back = ReplayFromJson(good);
    ASSERT_TRUE(back.replay) << back.error << "\n" << good;
    EXPECT_EQ(ReplayToJson(*back.replay), good) << "what is written reads back the same";

    // Changes the first match in a copy of the good text, so each case breaks one thing. The check
    // that the match exists guards against a change in the written format, which would otherwise
    // leave the case as a valid replay.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Messages count inputs from 1. With ticks 10, 12 and 12, moving the second to 9 makes input 2
    // come before the one above it, and an end of 11 leaves input 1 inside but input 2 past it. In
    // the 9999 case the old key number moves to a spare field "x", which keeps the text valid
    // JSON.
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "it is not JSON"},
        {good.substr(0, good.size() / 2), "it is not JSON"},
        {"[1, 2]", "it is not a JSON object"},
        {replaced("\"seed\": 3", "\"seed\": 2e623"), "it is not JSON"},  // too large for any number
        {replaced("cardmire-replay", "something-else"), "\"format\" is not \"cardmire-replay\""},
        {replaced("\"version\": 1", "\"version\": 2"), "\"version\" is not 1"},
        {replaced("\"mode\": \"fight\"", "\"mode\": \"duel\""), "\"mode\" is not fight, run or game"},
        {replaced("\"seed\": 3,", ""), "\"seed\" is missing"},
        {replaced("\"seed\": 3", "\"seed\": \"3\""), "\"seed\" is not a whole number"},
        {replaced("\"KOBOLD\"", "\"WIZARD\""), "\"class\" is not SLIME or KOBOLD"},
        {replaced("\"Act1_1\"", "\"\""), "\"encounter\" is empty in a fight"},
        {replaced("\"ab12\"", "\"xyz\""), "\"content\" is not a hash"},
        {replaced("\"feed\"", "\"\""), "\"hash\" is not a hash"},
        {replaced("{\"tick\":12,\"keydown\"", "{\"tick\":9,\"keydown\""), "input 2 comes before the input above it"},
        {replaced("\"end\": 50", "\"end\": 11"), "input 2 is past the end"},
        {replaced("\"end\": 50", "\"end\": 99999999999"), "\"end\" is past 100 hours of play"},
        {replaced("\"tick\":10,", "\"tick\":-1,"), "input 1 \"tick\" is negative"},
        {replaced("\"keydown\":", "\"keydown\":9999,\"x\":"), "input 2 \"keydown\" is not a key number"},
        {replaced("\"give-up\"", "\"win-now\""), "input 3 \"action\" names no action the game knows"},
        {replaced("\"down\":[1.5,2.25]", "\"down\":[1.5]"), "input 1 \"down\" is not a pair of numbers"},
        {replaced("\"down\":[1.5,2.25]", "\"down\":[1.5,2.25],\"up\":[1,1]"), "input 1 holds more than one of"},
        {replaced("\"down\":[1.5,2.25]", "\"wiggle\":1"), "input 1 holds none of"},
    };
    // The wanted text is searched for within the message, so wording around it may change without
    // breaking a case.
    for (const auto& c : cases) {
        const ReplayRead read = ReplayFromJson(c.text);
        EXPECT_FALSE(read.replay) << c.error;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << "wanted: " << c.error << "\ngot: " << read.error;
    }

    // Through --replay: the file named, what is wrong, status 2, and nothing played.
    const fs::path bad = dir_ / "bad.json";
    // The closing brace is left out, so the format name is right but the text is still not JSON.
    std::ofstream(bad) << "{\"format\": \"cardmire-replay\"";
    const Played p = ReplayedFile(bad);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    // rfind with position 0 can match at the start alone, so the message has to begin with this
    // text.
    EXPECT_EQ(p.err.rfind("cardmire: --replay " + bad.string() + ": not a replay the game can read: it is not JSON", 0), 0u)
        << p.err;
    // A file that does not exist has the same status as an unreadable one, but a message of its
    // own.
    const Played missing = ReplayedFile(dir_ / "none.json");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("there is no such file"), std::string::npos) << missing.err;
}

}  // namespace
