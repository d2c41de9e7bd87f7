/*
 * Works out what a hit does to its target: Modifiers adjusts the damage, PlayerHealthLoss lets
 * relics cut what gets through, and smaller functions settle self-damage, slams, goop and minions.
 * The two tables pass one struct through their steps, each step working on the damage the one
 * before left. PlayerHealthLoss and SelfInflicted also change state, as relics proc and RECUPERATE
 * is spent, so they belong to a real loss and not to a preview.
 */
#include "fight/rules/DamageTaken.h"

#include "content/RelicType.h"
#include "fight/Enemy.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/NamedCards.h"
#include "fight/rules/Pipeline.h"
#include "fight/rules/Reads.h"

#include <algorithm>

namespace rules::DamageTaken {
namespace {

using T = BuffDebuffType;

struct Hit {
    int damage = 0;
    Character* target = nullptr;
    Character* attacker = nullptr;
    bool isDirect = false;
    // Points at the caller's string, so a Hit must not outlive the call that made it.
    const std::string* cardName = nullptr;
    bool done = false;
};

constexpr std::array<Point<Hit>, 4> kModifiers{{
    {"difficulty extra",
     [](Hit& h) {
         // Rounded half up; a player (or no attacker) adds 0.
         float extra = 0.5f;
         // The cast below cuts the fraction, so the added 0.5 does the rounding: an extra of 1.5
         // becomes 2, and 1.4 becomes 1.
         if (h.attacker && !h.attacker->isPlayer) extra = h.attacker->CalculateAdditionalDamage() + 0.5f;
         h.damage += static_cast<int>(extra);
     }},
    {"EXPOSED x1.5 (x1.75 with MAGICMUSHROOM)",
     [](Hit& h) {
         if (!h.isDirect || !h.target->HasBuffDebuff(T::EXPOSED)) return;
         // The relic strengthens hits on enemies only; an EXPOSED player still takes x1.5.
         const bool mushroom = !h.target->isPlayer && PlayerRelics::PlayerHas(RelicType::MAGICMUSHROOM);
         h.damage = Truncate(h.damage, mushroom ? 1.75f : 1.5f);
     }},
    {"GOOP adds X",
     [](Hit& h) {
         // GOOP comes after EXPOSED, so its X is not multiplied: 10 on an EXPOSED target with GOOP
         // 3 makes 15, then 18.
         if (!h.isDirect) return;
         if (const CharacterBuffDebuff* goop = h.target->GetBuffDebuffFromType(T::GOOP))
             h.damage += NamedCards::DoublesGoop(*h.cardName) ? 2 * goop->X : goop->X;
     }},
    {"HARDSHELL halves",
     [](Hit& h) {
         if (!h.isDirect || !h.target->HasBuffDebuff(T::HARDSHELL)) return;
         // Halving 1 gives 0 in integers, so the floor keeps the hit at 1; an incoming 0 also
         // comes out as 1.
         h.damage = std::max(1, h.damage / 2);
         h.done = true;
     }},
}};

struct Loss {
    int damage = 0;
    bool isDirect = false;
    bool done = false;  // cancelled
};

constexpr std::array<Point<Loss>, 3> kPlayerHealthLoss{{
    {"POCKETWATCH cancels",
     [](Loss& l) {
         PlayerRelics* relics = PlayerRelics::Current();
         // With X at -1 the relic stands aside and the loss goes on to the next step.
         if (!relics->Has(RelicType::POCKETWATCH) || relics->GetX(RelicType::POCKETWATCH) == -1) return;
         relics->Proc(RelicType::POCKETWATCH);
         // Stopping here keeps the later relics from proccing on a cancelled loss.
         l.done = true;
     }},
    {"COPPERBRACELET -3",
     [](Loss& l) {
         PlayerRelics* relics = PlayerRelics::Current();
         if (!relics->Has(RelicType::COPPERBRACELET)) return;
         relics->Proc(RelicType::COPPERBRACELET);
         l.damage = std::max(0, l.damage - 3);
     }},
    {"HOLYBONE",
     [](Loss& l) {
         // Only ever softens a loss: a loss the bracelet already brought to 0 stays 0.
         PlayerRelics* relics = PlayerRelics::Current();
         // The range is tested on what the bracelet left: a direct 8 drops to 5 and then to 1,
         // while a direct 6 without the bracelet stays 6.
         if (!l.isDirect || !relics->Has(RelicType::HOLYBONE) || l.damage <= 0 || l.damage > 5) return;
         relics->Proc(RelicType::HOLYBONE);
         l.damage = 1;
     }},
}};

}  // namespace

bool IgnoresHits(const Character& target) { return target.HasBuffDebuff(T::INVINCIBLE); }

int Modifiers(int damage, Character& target, Character* attacker, bool isDirect, const std::string& cardName) {
    Hit hit{.damage = damage, .target = &target, .attacker = attacker, .isDirect = isDirect, .cardName = &cardName};
    Run(kModifiers, hit);
    return std::max(0, hit.damage);
}

std::optional<int> PlayerHealthLoss(int damage, bool isDirect) {
    Loss loss{.damage = damage, .isDirect = isDirect};
    Run(kPlayerHealthLoss, loss);
    // A cancelled loss is kept apart from a loss of 0, which COPPERBRACELET can produce.
    if (loss.done) return std::nullopt;
    return loss.damage;
}

int SelfInflicted(Character& player, int amount) {
    CharacterBuffDebuff* recuperate = player.GetBuffDebuffFromType(T::RECUPERATE);
    if (!recuperate || recuperate->X <= 0) return amount;
    // X covers the whole amount: X 5 against 3 leaves X 2 and returns 0.
    if (recuperate->X >= amount) {
        recuperate->X -= amount;
        recuperate->Proc();
        return 0;
    }
    // X covers a part: X 2 against 5 returns 3. The subtraction has to come before X is cleared.
    amount -= recuperate->X;
    recuperate->X = 0;
    recuperate->Proc();
    return amount;
}

SlamPayer WhoPaysForSlam(const Character* player) {
    // The helmet is asked first, so ROLLINGSTRIKE is not marked as seen while the helmet pays.
    // Only the payer is named here; no X is spent.
    if (PlayerRelics::PlayerHas(RelicType::WRESTLINGHELMET)) return SlamPayer::WRESTLINGHELMET;
    if (HasStatus(player, T::ROLLINGSTRIKE)) {
        statuses::MarkSeen(T::ROLLINGSTRIKE);
        return SlamPayer::ROLLINGSTRIKE;
    }
    return SlamPayer::HEALTH;
}

int SlamSelfDamage(const Character* player) {
    return WhoPaysForSlam(player) == SlamPayer::HEALTH ? kSlamSelfDamage : 0;
}

bool GoopIsConsumed(const Character& holder) {
    // Only answers and marks the status as seen; RELENTLESSGOOP is not removed here.
    if (!holder.HasBuffDebuff(T::RELENTLESSGOOP)) return true;
    statuses::MarkSeen(T::RELENTLESSGOOP);
    return false;
}

bool IsMinion(const Character& enemy) { return enemy.HasBuffDebuff(T::MINION); }

bool OnlyMinionsLeft(const std::vector<Enemy*>& enemies) {
    // Each pointer is dereferenced, so the list must hold no null entries.
    return std::all_of(enemies.begin(), enemies.end(), [](const Enemy* e) { return IsMinion(*e); });
}

}  // namespace rules::DamageTaken
