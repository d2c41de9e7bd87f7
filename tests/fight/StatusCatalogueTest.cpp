// The status catalogue: every type has its template, its behaviour and its icon; each reacting
// status turns its trigger into the lines it queues (one table); the countdowns end their
// statuses; and the catalogue's edge cases, each with the smallest fight that shows it.
#include "content/StatusTemplates.h"
#include "fight/FightSession.h"
#include "fight/StatusFixture.h"
#include "support/CueLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace fighttest;
using namespace statustest;
using E = ObserverManager::EventType;
using T = BuffDebuffType;

namespace {

// ---- every type -------------------------------------------------------------------------

TEST_F(StatusFightTest, EveryTypeHasATemplateABehaviourAndAnIconOfItsOwn) {
    // Holds the raw bytes of the icon files read so far, so two types that share one picture fail
    // at the later of the two, even though their file names differ.
    std::set<std::string> pictures;
    for (int i = 0; i < kBuffDebuffTypeCount; ++i) {
        const T type = static_cast<T>(i);
        const std::string name(BuffDebuffTypeName(type));
        // The row is fetched by the enum's number, so the catalogue has to keep the order of the
        // enum. A row inserted in the wrong place fails the type check below for each type it
        // shifts.
        const statuses::StatusRow& row = statuses::Catalogue()[static_cast<size_t>(i)];
        EXPECT_NE(StatusTemplates::FindShared(type), nullptr) << name << ": no template";
        EXPECT_EQ(row.type, type) << name << ": no row";
        // A status without handlers does nothing by itself, so its row has to say through readBy
        // that some rule looks at it.
        EXPECT_TRUE(!row.handlers.empty() || row.readBy) << name << ": neither handlers nor a rule that reads it";
        for (const statuses::Handler& handler : row.handlers) {
            EXPECT_FALSE(handler.name.empty()) << name;
            EXPECT_FALSE(handler.triggers.empty()) << name << "." << handler.name << " listens to nothing";
        }
        // A row's handlers have to fit the fixed maximum of a TableStatus, so a status that needs
        // more of them means raising kMaxHandlers first.
        EXPECT_LE(row.handlers.size(), statuses::TableStatus::kMaxHandlers) << name;
        // The path is built from the type's name, so renaming a type means renaming its icon too.
        // A file that can't be opened stops the whole test, since its empty contents would
        // otherwise go on to the picture comparison.
        std::ifstream icon(std::string(CARDMIRE_TEST_ASSETS) + "/Images/BuffDebuffs/" + name + ".png", std::ios::binary);
        ASSERT_TRUE(icon.good()) << name << ": no icon";
        const std::string bytes{std::istreambuf_iterator<char>(icon), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(pictures.insert(bytes).second) << name << ": the same picture as another status";
    }
}

TEST_F(StatusFightTest, SixStatusesOpenTheirOwnCloseUpWhenTapped) {
    // The log has to be listening before the first tap, and it keeps growing through all the
    // cases.
    const testsupport::CueLog& cues = testsupport::CueLog::Listen(world());
    struct Case {
        T type;
        const char* opens;
    };
    // GOOP is the odd one, as its close-up reports the consume instead of a mode, and WEAK opens
    // with mode 0 where the others use mode 1.
    for (const Case c : {Case{T::GOOP, "GOOP with consume"}, Case{T::GOOPLAND, "GOOPLAND mode 1"},
                         Case{T::GREED, "GREED mode 1"}, Case{T::HARDENEDGOOP, "HARDENEDGOOP mode 1"},
                         Case{T::RELENTLESSGOOP, "RELENTLESSGOOP mode 1"}, Case{T::STICKYGOOP, "STICKYGOOP mode 1"},
                         Case{T::WEAK, "WEAK mode 0"}}) {
        // Remembers the length of the log so that back() is known to be a cue of this tap. Without
        // the check a status that opens nothing would be compared with the cue of the case before
        // it.
        const size_t before = cues.heard.size();
        Give(Who::ENEMY, c.type, 2).OnBuffDebuffPressed();
        ASSERT_GT(cues.heard.size(), before);
        EXPECT_EQ(cues.heard.back().cue, E::OPENZOOMPANEL);
        EXPECT_EQ(cues.heard.back().detail, c.opens);
    }
}

// ---- trigger in, lines out --------------------------------------------------------------

// Whose id the trigger's key carries.
enum class KeyFor { PLAIN, HOLDER, PLAYER };
// What the event carries.
enum class Data { NONE, ENEMY, PLAYER, NUMBER };

// One row of the reaction table: who holds the status, which event is posted under which key and
// with what payload, and what must then stand in the queue. The defaulted fields come last, so a
// row names them only when it differs, and has to fill in the earlier ones to reach a later one.
struct ReactionCase {
    const char* name;
    T type;
    Who holder;
    E event;
    KeyFor key;
    Data data;
    // The expected text in the form Queued() writes, front first, with a head for each item
    // followed by its lines. An empty list says that the status must ignore the event or react
    // without queueing anything.
    std::vector<std::string> queued;
    // Whether the holder still has the status one frame after the trigger. False marks the
    // statuses that are used up by reacting and those that merely end on the event.
    bool stays = true;
    int number = 4;  // the event's number (Data::NUMBER) 
    // The X the status is given. Expected lines that show a 3 usually take it from here, so
    // changing this default means changing those rows as well.
    int x = 3;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const ReactionCase& c) { return os << c.name; }

// Joins the status fight with the table's parameter, so each row runs in a fight of its own and
// nothing carries over from one row to the next.
class Reactions : public StatusFightTest, public ::testing::WithParamInterface<ReactionCase> {};

// Gives the status, posts one event and compares the queue with the row. The queue is read
// straight after the post, with no frame between, so a handler has to queue its lines while the
// event is being delivered.
TEST_P(Reactions, QueueTheirLinesAtTheFront) {
    const ReactionCase& c = GetParam();
    Character& holder = Of(c.holder);
    Give(c.holder, c.type, c.x);
    // Drops whatever giving the status has queued, so that only the answer to the trigger is
    // compared.
    board->effectQueue.clear();
    // For a PLAIN key the id is worked out but not used. HOLDER and PLAYER differ only when an
    // enemy holds the status: BLOODBOUND on the enemy listens to the player's loss, LEECH to its
    // own holder's hits.
    const int id = c.key == KeyFor::HOLDER ? holder.id : player->id;
    const std::string key = c.key == KeyFor::PLAIN ? K(c.event) : ObserverManager::Key(c.event, id);
    eng::Payload data;
    // The cast makes the payload carry a Character pointer instead of a ScriptedEnemy one, so the
    // stored type doesn't depend on the test's own enemy class.
    if (c.data == Data::ENEMY) data = static_cast<Character*>(enemy);
    if (c.data == Data::PLAYER) data = player;  // as the cards' events carry it
    // The number is what the event reports, not the X of the status. LEECH with X 3 therefore
    // heals 4, and DUMMY lends away 4.
    if (c.data == Data::NUMBER) data = c.number;
    Post(key, data);
    EXPECT_EQ(Queued(), c.queued);
    Step();  // a removal takes effect at the end of the frame
    // Find also looks through the player's slime slots, which FindStatus on its own is not relied
    // on to cover, so the slime forms can be checked by the same line.
    EXPECT_EQ(Find(holder, c.type) != nullptr, c.stays);
}

// These heads have to match the text Queued() builds from the callback name and the item's target.
// The target need not be the holder: THORN sits on the player, yet its item is on the enemy that
// struck.
const std::string kProcOnPlayer = "item Proc on player";
const std::string kProcOnEnemy = "item Proc on enemy";

// The values after the queued lines are stays, number and x. QUANTUM is given X 2 and queues two
// separate items; OVERLOAD is given X 5 and deals 2, half of it rounded down; TURTLESTANCE is sent
// a gain of 0 and must stay silent. The slime forms bring their own numbers, so MEGASLIME deals 4
// twice although its X is 3. Rows that expect an empty queue guard against a status that hears the
// wrong event or the wrong side. Names must be unique and free of spaces, because gtest builds the
// test names from them.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Reactions,
    ::testing::Values(
        ReactionCase{"Goopland", T::GOOPLAND, Who::PLAYER, E::STARTOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "BUFFDEBUFF GOOP 3 RANDOM"}},
        ReactionCase{"HardenedGoop", T::HARDENEDGOOP, Who::PLAYER, E::ONGOOPAPPLIED, KeyFor::PLAIN, Data::ENEMY,
                     {kProcOnPlayer, "ARMOUR 3 SELF"}},
        ReactionCase{"Slimy", T::SLIMY, Who::PLAYER, E::ONLICK, KeyFor::PLAIN, Data::PLAYER, {kProcOnPlayer, "ARMOUR 3 SELF"}},
        ReactionCase{"ProjectGreen", T::PROJECTGREEN, Who::PLAYER, E::ENDOFPLAYERTURN0, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "CUSTOM RECYCLE SELF x3"}},
        ReactionCase{"EnergiseOnce", T::ENERGISE, Who::PLAYER, E::STARTOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "GAINMANA 3 SELF"}, false},
        ReactionCase{"SlimeKingOnce", T::SLIMEKING, Who::PLAYER, E::STARTOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "BUFFDEBUFF POWER 3 SELF", "BUFFDEBUFF TOUGHNESS 3 SELF"}, false},
        ReactionCase{"Empower", T::EMPOWER, Who::ENEMY, E::STARTOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnEnemy, "BUFFDEBUFF POWER 3 PICKED"}},
        ReactionCase{"BurnWithoutProc", T::BURN, Who::ENEMY, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {"item no proc on enemy", "DAMAGE 3 PICKED"}},
        ReactionCase{"HardenOnAnEnemy", T::HARDEN, Who::ENEMY, E::STARTOFENEMYTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnEnemy, "ARMOUR 3 PICKED"}},
        ReactionCase{"CautionOnThePlayer", T::CAUTION, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "ARMOUR 3 PICKED"}},
        ReactionCase{"CautionOnAnEnemyHearsItsTurnStart", T::CAUTION, Who::ENEMY, E::STARTOFENEMYTURN, KeyFor::PLAIN,
                     Data::NONE, {kProcOnEnemy, "ARMOUR 3 PICKED"}},
        ReactionCase{"CautionOnAnEnemyIgnoresThePlayersTurnEnd", T::CAUTION, Who::ENEMY, E::ENDOFPLAYERTURN,
                     KeyFor::PLAIN, Data::NONE, {}},
        ReactionCase{"Overthinker", T::OVERTHINKER, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "DAMAGE 2 SELF", "ARMOUR 3 SELF"}},
        ReactionCase{"PayWithBlood", T::PAYWITHBLOOD, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "DAMAGE 2 SELF", "DAMAGE 3 AOE"}},
        ReactionCase{"Recklessness", T::RECKLESSNESS, Who::PLAYER, E::STARTOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "GAINMANA 3 SELF"}},
        ReactionCase{"ReadinessIsRemovedAfterItsItem", T::READINESS, Who::ENEMY, E::STARTOFENEMYTURN, KeyFor::PLAIN,
                     Data::NONE, {"item Proc, removed after on enemy", "ARMOUR 3 PICKED"}},
        ReactionCase{"ThornHurtsTheAttacker", T::THORN, Who::PLAYER, E::DIRECTDAMAGETAKEN, KeyFor::PLAIN, Data::ENEMY,
                     {kProcOnEnemy, "DAMAGE 3 PICKED"}},
        ReactionCase{"ThornIgnoresItsOwnHolder", T::THORN, Who::PLAYER, E::DIRECTDAMAGETAKEN, KeyFor::PLAIN,
                     Data::PLAYER, {}},
        ReactionCase{"ThornWithoutAnAttackerAimsAtNobody", T::THORN, Who::PLAYER, E::DIRECTDAMAGETAKEN, KeyFor::PLAIN,
                     Data::NONE, {"item Proc on nobody", "DAMAGE 3 PICKED"}},
        ReactionCase{"SpikyFormEndsAtTheTurnStart", T::SPIKYFORM, Who::PLAYER, E::STARTOFPLAYERTURN, KeyFor::PLAIN,
                     Data::NONE, {}, false},
        ReactionCase{"AcidicFormGoopsTheAttacker", T::ACIDICFORM, Who::PLAYER, E::DIRECTDAMAGETAKEN, KeyFor::PLAIN,
                     Data::ENEMY, {kProcOnEnemy, "BUFFDEBUFF GOOP 3 PICKED"}},
        ReactionCase{"BerserkerRage", T::BERSERKERRAGE, Who::PLAYER, E::HPDAMAGETAKEN, KeyFor::PLAYER, Data::NUMBER,
                     {kProcOnPlayer, "BUFFDEBUFF POWER 3 SELF"}},
        ReactionCase{"BloodBoundHurtsItsEnemyWhenThePlayerLoses", T::BLOODBOUND, Who::ENEMY, E::HPDAMAGETAKEN,
                     KeyFor::PLAYER, Data::NUMBER, {kProcOnEnemy, "DAMAGE 3 PICKED"}},
        ReactionCase{"LeechHealsWhatItsHitTook", T::LEECH, Who::ENEMY, E::DIRECTHPDAMAGEGIVEN, KeyFor::HOLDER,
                     Data::NUMBER, {kProcOnEnemy, "HEAL 4 PICKED"}},
        ReactionCase{"SporeExposesThePlayerWithoutProc", T::SPORE, Who::ENEMY, E::ONENEMYDEATH, KeyFor::HOLDER,
                     Data::ENEMY, {"item no proc on enemy", "BUFFDEBUFF EXPOSED 3 SELF"}},
        ReactionCase{"WoodShellOnce", T::WOODSHELL, Who::ENEMY, E::DIRECTDAMAGETAKEN, KeyFor::HOLDER, Data::PLAYER,
                     {"item no proc on enemy", "ARMOUR 3 PICKED"}, false},
        ReactionCase{"SafeguardOnAnArmourGain", T::SAFEGUARD, Who::PLAYER, E::ONARMOURGAINED, KeyFor::PLAIN,
                     Data::NUMBER, {kProcOnPlayer, "BUFFDEBUFF TOUGHNESS 3 SELF"}},
        ReactionCase{"SafeguardEndsAfterThePlayerTurn", T::SAFEGUARD, Who::PLAYER, E::ENDOFPLAYERTURN2, KeyFor::PLAIN,
                     Data::NONE, {}, false},
        ReactionCase{"TurtleStance", T::TURTLESTANCE, Who::PLAYER, E::ONARMOURGAINED, KeyFor::PLAIN, Data::NUMBER,
                     {kProcOnPlayer, "DAMAGE 3 RANDOM"}},
        ReactionCase{"TurtleStanceNotForAGainOfNothing", T::TURTLESTANCE, Who::PLAYER, E::ONARMOURGAINED,
                     KeyFor::PLAIN, Data::NUMBER, {}, true, 0},
        ReactionCase{"HexHitsThePlayerThroughArmour", T::HEX, Who::PLAYER, E::ONPASSIVECARDUSE, KeyFor::PLAIN,
                     Data::NONE, {kProcOnPlayer, "DAMAGE 3 PICKED"}},
        ReactionCase{"Tactics", T::TACTICS, Who::PLAYER, E::ONATTACKCARDUSE, KeyFor::PLAIN, Data::PLAYER,
                     {kProcOnPlayer, "ARMOUR 3 PICKED"}},
        ReactionCase{"TacticsEndsWithTheTurn", T::TACTICS, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {}, false},
        ReactionCase{"Filter", T::FILTER, Who::PLAYER, E::ONCARDDEPLETED, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "HEAL 3 SELF"}},
        ReactionCase{"Recycle", T::RECYCLE, Who::PLAYER, E::ONCARDDEPLETED, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "DAMAGE 3 RANDOM"}},
        ReactionCase{"Scrapper", T::SCRAPPER, Who::PLAYER, E::ONCARDDEPLETED, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "ARMOUR 3 PICKED"}},
        ReactionCase{"QuantumQueuesXItems", T::QUANTUM, Who::PLAYER, E::ONCARDDEPLETED, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "CUSTOM QUANTUM NONE", kProcOnPlayer, "CUSTOM QUANTUM NONE"}, true, 4, 2},
        ReactionCase{"DummyLendsItsLossAway", T::DUMMY, Who::ENEMY, E::HPDAMAGETAKEN, KeyFor::HOLDER, Data::NUMBER,
                     {kProcOnEnemy, "BUFFDEBUFF POWER -4 PICKED"}},
        ReactionCase{"RestlessOnItsHoldersAttack", T::RESTLESS, Who::PLAYER, E::ONATTACKCARDUSE, KeyFor::PLAIN,
                     Data::PLAYER, {kProcOnPlayer, "BUFFDEBUFF POWER -3 SELF"}},
        ReactionCase{"OverloadHurtsByHalf", T::OVERLOAD, Who::ENEMY, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnEnemy, "DAMAGE 2 PICKED"}, true, 4, 5},
        ReactionCase{"AcidicSlimeGoopsARandomEnemy", T::ACIDICSLIME, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN,
                     Data::NONE, {kProcOnPlayer, "BUFFDEBUFF GOOP 2 RANDOM"}},
        ReactionCase{"MegaSlimeOnCommand", T::MEGASLIME, Who::PLAYER, E::ONCOMMAND, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "DAMAGE 4 RANDOM x2"}},
        ReactionCase{"MountainSlime", T::MOUNTAINSLIME, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "ARMOUR 6 SELF", "BUFFDEBUFF WEAK 1 RANDOM"}},
        ReactionCase{"QueenSlime", T::QUEENSLIME, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "BUFFDEBUFF GOOP 3 AOE"}},
        ReactionCase{"DefenderSlime", T::DEFENDERSLIME, Who::PLAYER, E::ENDOFPLAYERTURN, KeyFor::PLAIN, Data::NONE,
                     {kProcOnPlayer, "ARMOUR 3 SELF"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
