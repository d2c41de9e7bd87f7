// Statuses without a handler: other rules read them where they apply.
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

void AddPassiveRows(std::vector<StatusRow>& rows) {
    rows.push_back(Passive(Type::BARRIER, "Character::ApplyBuffDebuff with rules::StatusApplied::Find: blocks a harmful change and loses 1"));
    // A slam uses one up; it counts from the first slam, also on the player.
    rows.push_back(CountingFromTheStart(Passive(Type::ROLLINGSTRIKE, "rules::DamageTaken::WhoPaysForSlam: the SLAM action and the {SLAM} value")));
    rows.push_back(Passive(Type::OFFENSIVEFORM, "rules::DamageDealt::OffensiveFormBonus: the {OFFENSIVEFORM} value"));
    rows.push_back(Passive(Type::MINION, "rules::DamageTaken::IsMinion and OnlyMinionsLeft: the death events and the end of the fight"));
    rows.push_back(Passive(Type::DIAMONDBODY, "rules::DamageDealt::EnemyMove: enemy move damage x 0.85"));
    rows.push_back(Passive(Type::HOARDER, "rules::Armour::AfterReset: the player keeps its armour"));
}

}  // namespace statuses
