// The effect queue on the fixed clock: where items go, what a queued state change does to a late
// card play, and the exact pacing of lines, repetitions and target slots.
#include "support/Fight.h"

#include "content/CardJson.h"
#include "engine/Log.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/FightSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

using testsupport::Fight;

namespace {

// Adds test cards to the card library (after the fight has loaded its content).
void AddCard(const nlohmann::json& json) {
    std::vector<Card> cards = DeckManager::ClassCards();
    auto card = CardFromJson(json, "test/" + json.value("name", std::string{}));
    ASSERT_TRUE(card.has_value());
    cards.push_back(*card);
    DeckManager::SetClassCards(std::move(cards));
}

nlohmann::json Line(int effectType, int targetType, const std::string& value, const std::string& repeat = "1") {
    return {{"effectType", effectType}, {"targetType", targetType}, {"value", value}, {"repeatAmount", repeat}};
}

// Records when each combatant lost health to a direct hit (engine time).
struct HitClock : eng::Component {
    std::vector<std::pair<int, double>>* hits = nullptr;
    int id = 0;
    void Hit() { hits->push_back({id, eng::E().clock.time}); }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable t = eng::HandlerTable::Of<HitClock>().On<&HitClock::Hit>("Hit");
        return t;
    }
};

void ListenForHits(Fight& f, std::vector<std::pair<int, double>>& hits) {
    for (Enemy* e : f.board->enemyList) {
        auto& listener = f.E().world.Create("hits").Add<HitClock>();
        listener.hits = &hits;
        listener.id = e->id;
        ObserverManager::GetInstance().Subscribe<&HitClock::Hit>(
            ObserverManager::Key(ObserverManager::EventType::DIRECTDAMAGETAKEN, e->id), listener.GetEntity());
    }
}

// Plays a card straight from the hand (as a release over the target does) and runs until idle.
void PlayNow(Fight& f, const std::string& name, Enemy* target) {
    CardObject* card = f.HandCard(name);
    ASSERT_NE(card, nullptr) << name << " is not in the hand";
    card->PlayCard(target ? static_cast<Character*>(target) : f.player);
    f.WaitForPlayerTurn();
}

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

TEST(EffectQueueTest, FrontFollowUpAndGroupStartPlacement) {
    Fight f = Fight::with({"Strike"}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    BoardManager& b = *f.board;
    b.isInitialized = false;  // nothing is pumped while we arrange the queue
    b.effectQueue.clear();
    b.ResolveGameState(GameState::ENEMYTURN);           // group start at the end
    b.ResolveWait(0.5f);                                 // follow-up: before the next group start
    b.ResolveEffects({}, {.place = QueuePlace::FRONT});  // front
    b.ResolveGameState(GameState::ENDOFENEMYTURN);       // another group start
    b.ResolveCustomEffect("ObserverMessage");            // follow-up: joins the first group
    ASSERT_EQ(b.effectQueue.size(), 5u);
    EXPECT_TRUE(b.effectQueue[0].effects.empty() && !b.effectQueue[0].changeGameState && !b.effectQueue[0].newGroup)
        << "an item put at the front loses its group start";
    EXPECT_FLOAT_EQ(b.effectQueue[1].waitTime, 0.5f);
    EXPECT_EQ(b.effectQueue[2].customEffectString, "ObserverMessage") << "follow-ups wait after the earlier ones";
    EXPECT_TRUE(b.effectQueue[3].changeGameState && b.effectQueue[3].newGroup);
    EXPECT_EQ(b.effectQueue[3].gameState, GameState::ENEMYTURN);
    EXPECT_EQ(b.effectQueue[4].gameState, GameState::ENDOFENEMYTURN);
}

TEST(EffectQueueTest, ACardPlayBehindAQueuedStateChangeGoesBackToTheHand) {
    Fight f = Fight::with({"Strike", "Strike", "Strike", "Strike"}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    ASSERT_TRUE(f.Begin());
    CardObject* card = f.HandCard("Strike");
    ASSERT_NE(card, nullptr);
    const int mana = f.player->currentMana;
    f.board->ResolveGameState(GameState::ENDOFPLAYERTURN);
    card->PlayCard(f.enemies[0]);
    EXPECT_EQ(card->currentState, CardObject::State::INHAND);
    EXPECT_NE(std::find(f.board->hand.begin(), f.board->hand.end(), card), f.board->hand.end());
    EXPECT_EQ(f.player->currentMana, mana) << "nothing was paid";
    EXPECT_EQ(f.board->effectQueue.size(), 1u) << "only the state change is queued";
}

// A state change resolves without a routine of its own; when it fails, it is told as a failed
// routine is, it lets go of the queue's lock, and what it queued before failing still runs.
TEST(EffectQueueTest, AFailingStateChangeIsLoggedAndTheQueueGoesOn) {
    Fight f = Fight::with({"Strike"}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    ASSERT_TRUE(f.Begin());
    FightSession::Current().hooks.onEncounterWon = [] { throw std::runtime_error("the victory went wrong"); };
    std::vector<std::string> posts;
    Session().hooks.onPost = [&](const std::string& key) { posts.push_back(key); };
    eng::LogCapture log;
    f.board->ResolveGameState(GameState::ENDOFCOMBAT);
    EXPECT_TRUE(f.G().RunUntil([&] { return f.board->effectQueue.empty() && Session().lockCount == 0; }, 2.0));
    Session().hooks.onPost = nullptr;
    EXPECT_TRUE(log.Contains("routine 'ProcessEffect' of entity")) << "the failure is told";
    EXPECT_TRUE(log.Contains("stopped by an error: the victory went wrong"));
    EXPECT_TRUE(f.Won());
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "ENDOFCOMBAT2"), 1) << "the follow-up queued before the failure runs";
}

TEST(EffectQueueTest, ASkippedConditionLineCostsNoWait) {
    Fight f = Fight::with({}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    AddCard({{"name", "Three Jabs"}, {"type", 0}, {"cardClass", 1}, {"manaCost", "0"}, {"usage", 1},
             {"effects", {Line(0, 1, "1"),
                          {{"effectType", 0}, {"targetType", 1}, {"value", "1"}, {"hasCondition", true}, {"condition", "goop"}},
                          Line(0, 1, "1")}}});
    DeckManager::SetBaseLibrary({"Three Jabs", "Three Jabs", "Three Jabs", "Three Jabs"});
    ASSERT_TRUE(f.Begin());
    std::vector<std::pair<int, double>> hits;
    ListenForHits(f, hits);
    PlayNow(f, "Three Jabs", f.enemies[0]);
    ASSERT_EQ(hits.size(), 2u) << "the goop line is skipped on an enemy without goop";
    // Line 3 waits one 0.15 s line gap and its 0.1 s slot wait after line 1.
    EXPECT_NEAR(hits[1].second - hits[0].second, 0.25, kFrame);
}

TEST(EffectQueueTest, AnAoeLineRepeatedTwiceHitsEverySlotInTurnAndSkipsTheDead) {
    Fight f = Fight::with({}, {"BlueGeonid", "BlueGeonid", "BlueGeonid"}, {.assets = testsupport::kRuleContent});
    AddCard({{"name", "Twin Sweep"}, {"type", 0}, {"cardClass", 1}, {"manaCost", "0"}, {"usage", 0},
             {"effects", {Line(0, 2, "2", "2")}}});
    DeckManager::SetBaseLibrary({"Twin Sweep", "Twin Sweep", "Twin Sweep", "Twin Sweep"});
    ASSERT_TRUE(f.Begin());
    ASSERT_EQ(f.board->enemyList.size(), 3u);
    std::vector<std::pair<int, double>> hits;
    ListenForHits(f, hits);

    PlayNow(f, "Twin Sweep", nullptr);
    ASSERT_EQ(hits.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(hits[i].first, f.enemies[i % 3]->id) << "hit " << i;
    EXPECT_NEAR(hits[1].second - hits[0].second, 0.1, kFrame);
    EXPECT_NEAR(hits[2].second - hits[1].second, 0.1, kFrame);
    EXPECT_NEAR(hits[3].second - hits[2].second, 0.25, kFrame) << "0.15 s between repetitions, then the slot's 0.1 s";

    // The middle enemy dies in the first repetition: the second one does not hit it.
    hits.clear();
    Enemy* doomed = f.enemies[1];
    doomed->currentArmour = 0;
    doomed->currentHealth = 1;
    PlayNow(f, "Twin Sweep", nullptr);
    ASSERT_EQ(hits.size(), 5u);
    int doomedHits = 0;
    for (auto& [id, t] : hits) doomedHits += id == doomed->id;
    EXPECT_EQ(doomedHits, 1);
}

TEST(EffectQueueTest, RecuperateSoaksUpPartOfASelfHitWhichThenIgnoresArmour) {
    Fight f = Fight::with({}, {"BlueGeonid"}, {.assets = testsupport::kRuleContent});
    AddCard({{"name", "Bloodletting"}, {"type", 1}, {"cardClass", 1}, {"manaCost", "0"}, {"usage", 0},
             {"effects", {Line(0, 0, "5")}}});
    DeckManager::SetBaseLibrary({"Bloodletting", "Bloodletting", "Bloodletting", "Bloodletting"});
    ASSERT_TRUE(f.Begin());
    f.player->ApplyBuffDebuff(BuffDebuffType::RECUPERATE, 3);
    f.player->currentArmour = 10;
    const int health = f.player->currentHealth;
    PlayNow(f, "Bloodletting", nullptr);
    EXPECT_EQ(f.player->currentHealth, health - 2);
    EXPECT_EQ(f.player->currentArmour, 10) << "a self hit ignores armour";
    CharacterBuffDebuff* rec = f.player->GetBuffDebuffFromType(BuffDebuffType::RECUPERATE);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->X, 0);
}
