// One game session per game: a game leaves nothing behind for the next, two threads each run
// their own, and making and ending sessions keeps no memory.
#include "app/Autoplay.h"
#include "content/ValueSource.h"
#include "core/GameSession.h"
#include "core/RunData.h"
#include "engine/Random.h"
#include "fight/BoardManager.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "fight/Relic.h"
#include "run/MasterManager.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC does not ship its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes in use on the heap right now. Under AddressSanitizer malloc is the sanitizer's own and
// glibc's counters stay still, so ask the sanitizer instead.
size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks counts the bytes in use inside malloc's arenas and hblkhd those in blocks mapped on
    // their own; large allocations go to the second, so the sum is needed to see them all.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// What one fight leaves to compare: the result, whose Line() sums it up as text, and the event log
// in posting order. The log shows where two games part even when they end alike.
struct Played {
    FightResult result;
    std::vector<std::string> log;
};

// Plays one fight with the rule checks on and returns it whatever its outcome. The seed alone does
// not promise a win, so callers that depend on one assert the result first.
Played PlayWon(int seed) {
    Played p;
    AutoplayOptions options;
    options.assets = CARDMIRE_TEST_ASSETS;
    options.check = true;
    // The fight writes straight into p, so p has to be declared before the options and outlive the
    // PlayOneFight call.
    options.eventLog = &p.log;
    p.result = PlayOneFight(options, seed, "KOBOLD", "Act1_1");
    return p;
}

// A fight the greedy bot wins (seed 3 on "Act1_1" with the test content).
constexpr int kWonSeed = 3;

}  // namespace

// The first session is spoiled inside its own block so that its destructor runs before the checks.
// What follows looks at the gap between sessions, then at a second session made on the same
// thread.
TEST(GameSessionTest, AFreshSessionStartsWhereTheFirstDidWhateverTheFirstChanged) {
    eng::Random::State firstDraws{};
    {
        GameSession used;
        EXPECT_EQ(&GameSession::Current(), &used);
        EXPECT_EQ(ObserverManager::instance, &used.bus);
        // Read before anything draws or seeds. It is held outside the block because the fresh
        // session's generator and its streams are compared with it after this session is gone.
        firstDraws = eng::Random::state();
        // Everything a game changes, changed.
        used.lockCount = 3;
        FightSession::Current().currentHandSize = 4;
        FightSession::Current().idCounter = 57;
        used.isSceneUnloading = true;
        used.tuning.enemyHpMultiplier = 2.0f;
        // Seeding and drawing both move the generators off their starting state, so the comparison
        // with firstDraws further down can't pass just because nothing was touched.
        used.random.InitializeFromSeed(99);
        eng::Random::Next();
        used.hooks.onPost = [](const std::string&) {};
        DeckManager::SetClassCards({Card{}});
        DeckManager::BaseLibrary().push_back(Card{});
        DeckManager::InitializeLibrary();
        RelicFactory::Register<Relic>(RelicType::PHOENIXSFEATHER);
        // The class catalogues are shared by every game: a change is this game's alone.
        StatusFactory::Unregister(BuffDebuffType::THORN);
        // One catalogue loses an entry and the other gains one: the next session must get back
        // what was removed as well as be rid of what was added.
        EnemyFactory::Register("OnlyInTheFirstGame", EnemyFactory::Catalogue().at("BlueGeonid"));
        // Asserted here because, had these changes not taken hold, the later checks on the fresh
        // session would pass without proving anything.
        ASSERT_FALSE(StatusFactory::IsRegistered(BuffDebuffType::THORN));
        ASSERT_TRUE(EnemyFactory::IsRegistered("OnlyInTheFirstGame"));
        GameData run;
        RunData::SetCurrent(&run);
        // Cleared while run is still alive; run dies at the end of this block, and a pointer left
        // set would outlast it.
        RunData::SetCurrent(nullptr);
        MasterManager::Lock();
    }
    // Between sessions Find answers null where Current throws, so code that may run without a game
    // has to ask Find.
    EXPECT_EQ(GameSession::Find(), nullptr);
    EXPECT_THROW(GameSession::Current(), std::logic_error);
    EXPECT_EQ(ObserverManager::instance, nullptr);
    EXPECT_EQ(RandomManager::instance, nullptr);

    GameSession fresh;
    EXPECT_EQ(fresh.lockCount, 0);
    EXPECT_EQ(FightSession::Current().currentHandSize, 0);
    EXPECT_EQ(FightSession::Current().idCounter, 0);
    EXPECT_FALSE(fresh.isSceneUnloading);
    EXPECT_EQ(fresh.tuning.enemyHpMultiplier, 1.0f);
    EXPECT_FALSE(static_cast<bool>(fresh.hooks.onPost));
    EXPECT_TRUE(DeckManager::ClassCards().empty());
    EXPECT_TRUE(DeckManager::Library().empty());
    EXPECT_FALSE(RelicFactory::IsRegistered(RelicType::PHOENIXSFEATHER));
    EXPECT_TRUE(EnemyFactory::IsRegistered("BlueGeonid")) << "every session has the enemy catalogue";
    EXPECT_FALSE(EnemyFactory::IsRegistered("OnlyInTheFirstGame"));
    EXPECT_TRUE(StatusFactory::IsRegistered(BuffDebuffType::THORN)) << "every session has the status catalogue";
    EXPECT_EQ(RunData::Get(), nullptr);
    EXPECT_EQ(eng::Random::state(), firstDraws) << "the generator starts from the same state";
    // The list must hold kStreamCount states, all equal to the generator's starting state: until a
    // seed is given the streams do not differ from one another.
    EXPECT_EQ(fresh.random.randomStateList, std::vector<eng::Random::State>(RandomManager::kStreamCount, firstDraws));
    // A bare session brings none of these managers with it. The casts to const void* let four
    // unrelated pointer types share one list.
    for (const void* instance : {static_cast<const void*>(BoardManager::instance),
                                 static_cast<const void*>(GameManager::instance),
                                 static_cast<const void*>(PlayerManager::instance),
                                 static_cast<const void*>(MasterManager::instance)})
        EXPECT_EQ(instance, nullptr);
}

// The second constructor has to throw without disturbing the registration of the first: if it
// cleared or replaced the current session on its way out, the two checks after it would fail.
TEST(GameSessionTest, OneThreadHoldsOneSessionAtATime) {
    GameSession first;
    EXPECT_THROW(GameSession second, std::logic_error);
    EXPECT_EQ(&GameSession::Current(), &first) << "the refused session leaves the first current";
    EXPECT_EQ(ObserverManager::instance, &first.bus);
}

// No session is made here, which also relies on earlier tests on this thread having ended theirs.
// State that belongs to a game throws, while questions with a sensible answer outside one get it:
// no relic, a slam self damage of 3, no run.
TEST(GameSessionTest, OutsideASessionTheGameStateIsRefusedAndTheReadersAnswerTheirDefaults) {
    EXPECT_THROW(DeckManager::Library(), std::logic_error);
    EXPECT_THROW(ObserverManager::GetInstance(), std::logic_error);
    EXPECT_THROW(RandomManager::Get(), std::logic_error);
    EXPECT_FALSE(PlayerRelics::PlayerHas(RelicType::PHOENIXSFEATHER));
    EXPECT_EQ(ValueSource::Current()->SlamSelfDamage(), 3);
    EXPECT_EQ(RunData::Get(), nullptr);
}

TEST(GameSessionTest, TwoGamesOneAfterTheOtherPostTheSameEvents) {
    const Played first = PlayWon(kWonSeed);
    // Two fights that failed in the same way would also compare equal, so the win and a log of
    // more than 50 events are settled before the comparison means anything.
    ASSERT_EQ(first.result.result, "WIN") << first.result.Line();
    ASSERT_GT(first.log.size(), 50u);
    const Played second = PlayWon(kWonSeed);
    EXPECT_EQ(second.result.Line(), first.result.Line());
    EXPECT_EQ(second.log, first.log);
}

// The fight played alone is the yardstick. State shared between the two threads' sessions would
// show as a log that strays from it, even if both threads strayed alike.
TEST(GameSessionTest, TwoGamesOnTwoThreadsAtOncePostTheSameEventsAsOneAlone) {
    const Played alone = PlayWon(kWonSeed);
    ASSERT_EQ(alone.result.result, "WIN") << alone.result.Line();
    Played a, b;
    // Each thread writes to its own Played through the reference capture, and this thread reads
    // neither until both joins are done.
    std::thread one([&] { a = PlayWon(kWonSeed); });
    std::thread two([&] { b = PlayWon(kWonSeed); });
    one.join();
    two.join();
    EXPECT_EQ(a.result.Line(), alone.result.Line());
    EXPECT_EQ(b.result.Line(), alone.result.Line());
    EXPECT_EQ(a.log, alone.log);
    EXPECT_EQ(b.log, alone.log);
    EXPECT_EQ(GameSession::Find(), nullptr) << "the threads' sessions are not this thread's";
}

TEST(GameSessionTest, AThousandSessionsKeepNoMemory) {
    // Each session is used a little (cards, a subscription-free post, draws, a hook), so what it
    // allocates is really given back.
    auto oneSession = [] {
        // Destroyed when the lambda returns, so the heap is measured with no session alive.
        GameSession session;
        DeckManager::SetClassCards({Card{}, Card{}});
        DeckManager::SetBaseLibrary({"New Card"});
        DeckManager::InitializeLibrary();
        ObserverManager::GetInstance().PostMessage(ObserverManager::EventType::STARTOFCOMBAT);
        session.random.InitializeFromSeed(5);
        session.random.Range(0, 10, RandomManager::RandomType::DrawCard);
        session.hooks.onPost = [](const std::string&) {};
        session.content.warnedRepeatTexts.insert("X");
    };
    // The first sessions may set up things that live as long as the process, so the baseline waits
    // until ten have passed. The remaining 990 must then add nothing: even one byte kept by each
    // would show as 990.
    size_t afterTenth = 0;
    for (int i = 1; i <= 1000; ++i) {
        oneSession();
        if (i == 10) afterTenth = LiveHeapBytes();
    }
    EXPECT_EQ(LiveHeapBytes(), afterTenth);
}
