// The nine slime forms share one structure: at the end of each player turn and on every COMMAND
// line the form acts with its strength s (its slimeX plus the player's EFFICIENCY), and its icon
// shows s (the rule of rules::DamageDealt::SlimeStrength). The number is worked out when the
// form is made and whenever EFFICIENCY changes, so nothing polls it.
#include "core/RandomManager.h"
#include "fight/BoardManager.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "fight/rules/DamageDealt.h"
#include "fight/statuses/StatusFamilies.h"

namespace statuses {

namespace {

class SlimeForm : public TableStatus {
public:
    void RefreshStrength() { X = ClampX(rules::DamageDealt::SlimeStrength(*this)); }

    void Act() {
        RefreshStrength();
        if (X != slimeX) MarkSeen(Type::EFFICIENCY);
        const int s = X;
        switch (type) {
            case Type::BRUTESLIME: Queue({Damage(s).On(RandomEnemy)}); break;
            case Type::CHAOTICSLIME: Queue({Damage(s).On(AllEnemies)}); break;
            case Type::DEFENDERSLIME: Queue({Armour(s).Self()}); break;
            case Type::ACIDICSLIME: Queue({Buff(Type::GOOP, s).On(RandomEnemy)}); break;
            case Type::MEGASLIME: Queue({Damage(s).On(RandomEnemy).Repeat(2)}); break;
            case Type::APOCALYPSESLIME: ActAsApocalypse(s); break;
            case Type::MOUNTAINSLIME: Queue({Armour(s).Self(), Buff(Type::WEAK, 1).On(RandomEnemy)}); break;
            case Type::QUEENSLIME: Queue({Buff(Type::GOOP, s).On(AllEnemies)}); break;
            case Type::DEVOURERSLIME: Queue({Damage(s).On(AllEnemies)}); break;
            default: break;
        }
    }

    // Shown from the moment it is made, not only from its first frame.
    void OnApplied() override { RefreshStrength(); }

protected:
    void Start() override { RefreshStrength(); }

private:
    // One enemy, never the last of several (the draw's upper bound is left out), hit and
    // exposed twice.
    void ActAsApocalypse(int s) {
        BoardManager* board = BoardManager::instance;
        if (!board || board->enemyList.empty()) return;
        const int count = static_cast<int>(board->enemyList.size());
        const int index = count == 1 ? 0 : RandomManager::Get().Range(0, count - 1, RandomManager::RandomType::Combat);
        Enemy* target = board->enemyList[static_cast<size_t>(index)];
        QueueOn(target, {Damage(s).On(Picked), Buff(Type::EXPOSED, 1).On(Picked).Repeat(2)});
    }
};

StatusRow Form(Type type) {
    return Row<SlimeForm>(type, {{"Act", {On(Event::ENDOFPLAYERTURN), On(Event::ONCOMMAND)}, Does(&SlimeForm::Act)},
                                 {"RefreshStrength", {OnChangeOf(Type::EFFICIENCY, KeyOf::PLAYER)},
                                  Does(&SlimeForm::RefreshStrength), true}});
}

}  // namespace

void AddSlimeFormRows(std::vector<StatusRow>& rows) {
    for (Type type : {Type::BRUTESLIME, Type::CHAOTICSLIME, Type::DEFENDERSLIME, Type::ACIDICSLIME, Type::MEGASLIME,
                      Type::APOCALYPSESLIME, Type::MOUNTAINSLIME, Type::QUEENSLIME, Type::DEVOURERSLIME})
        rows.push_back(Form(type));
    rows.push_back(Passive(Type::EFFICIENCY, "rules::DamageDealt::SlimeStrength: every slime form's strength"));
}

}  // namespace statuses
