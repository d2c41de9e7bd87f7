// Statuses that count down at a turn's start or end and end on reaching 0.
#include "fight/Character.h"
#include "fight/PlayerManager.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

// The debuffs that fade: on the player at its turn start (the first one skipped, so a debuff
// given during the enemy turn lasts through the next player turn), on an enemy after its turn.
StatusRow Fading(Type type) {
    return Row(type, {{"DecreaseAndRemoveIfZero", ForPlayerAndEnemy(Event::STARTOFPLAYERTURN, Event::ENDOFENEMYTURN),
                       CountsDown()}});
}

// BURNOUT: after its last turn start the player takes in every slime at once.
void BurnOut(TableStatus& s, const eng::Payload&) {
    s.X = CharacterBuffDebuff::ClampX(static_cast<long long>(s.X) - 1);
    if (s.X > 0) return;
    if (PlayerManager* player = s.Player()) player->AbsorbAll();
    s.RemoveBuffDebuff();
}

// WRITHE: its holder dies when the count runs out.
void Writhe(TableStatus& s, const eng::Payload&) {
    s.X = CharacterBuffDebuff::ClampX(static_cast<long long>(s.X) - 1);
    if (s.X <= 0 && s.character) s.character->Die(999);
}

}  // namespace

void AddCountdownRows(std::vector<StatusRow>& rows) {
    rows.push_back(Fading(Type::EXPOSED));
    rows.push_back(Fading(Type::FRAGILE));
    rows.push_back(Fading(Type::WEAK));
    rows.push_back(CountingFromTheStart(
        Row(Type::INVINCIBLE, {{"DecreaseAndRemoveIfZero", {On(Event::STARTOFPLAYERTURN)}, CountsDown()}})));
    rows.push_back(Row(Type::BURNOUT, {{"DecreaseCounter", {On(Event::STARTOFPLAYERTURN)}, BurnOut}}));
    rows.push_back(Row(Type::WRITHE, {{"DecreaseCounter", {On(Event::STARTOFPLAYERTURN)}, Writhe}}));
}

}  // namespace statuses
