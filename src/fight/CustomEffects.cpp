/*
 * Runs the card effects that need code of their own, chosen by a text id. CustomEffects::Run finds
 * the id in one table and calls its action with the context, which carries the board, the queued
 * item, the card object and the effect line. Actions change the board or the player directly, or
 * queue a replay through the board. Several do nothing for a duplicate card, so that a replayed
 * card does not repeat its extra draw or cast. Random choices draw from the Combat stream, so
 * adding or reordering a pick shifts the later ones.
 */
#include "fight/CustomEffects.h"

#include "content/Card.h"
#include "content/CardEffect.h"
#include "core/ObserverManager.h"
#include "core/RandomManager.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/LineTargets.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"
#include "fight/rules/DamageTaken.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Effect = CardEffect::EffectType;
using Random = RandomManager::RandomType;

// The result is used as an index, so count must be at least 1; callers with a list that can be
// empty check that first.
int Pick(int count, Random stream) { return RandomManager::Get().Range(0, count, stream); }

std::string_view BoardStateName(BoardState state) {
    switch (state) {
        case BoardState::WAITING: return "WAITING";
        case BoardState::DEALINGCARDS: return "DEALINGCARDS";
        case BoardState::DISCARDINGCARDS: return "DISCARDINGCARDS";
        case BoardState::ENEMYTURN: return "ENEMYTURN";
        case BoardState::PLAYINGCARDS: return "PLAYINGCARDS";
    }
    return "UNKNOWN";
}

// The big forms that a repurposed slime comes back as.
BuffDebuffType RandomBigSlime() {
    static constexpr std::array<BuffDebuffType, 4> kForms = {
        BuffDebuffType::MEGASLIME, BuffDebuffType::APOCALYPSESLIME, BuffDebuffType::MOUNTAINSLIME,
        BuffDebuffType::QUEENSLIME};
    return kForms[static_cast<size_t>(Pick(static_cast<int>(kForms.size()), Random::Combat))];
}

// Absorbs the oldest slime and splits off a big one in its place.
void AbsorbAndSplitBig(PlayerManager& player) {
    // The order matters: splitting first would put the new slime among those that Absorb can find.
    player.Absorb();
    player.Split(RandomBigSlime());
}

// Replays a licked card on a fresh target: a duplicate card object queued as a follow-up. The
// item's target follows the replay, so later PICKEDTARGET lines of the item hit the same enemy.
void ReplayLickedCard(CustomEffectContext& ctx, const Card& card) {
    // Created before a target is sought, so a failed creation leaves the item's target untouched.
    CardObject* duplicate = ctx.board.CreateCardObjectFromCardToPlay(card);
    if (!duplicate) return;
    // This flag is what IsDuplicate reads, so the replayed card skips the actions meant for the
    // first cast only.
    duplicate->isDuplicate = true;
    duplicate->blockPlayerInput = true;
    Enemy* chosen = PickReplayTarget(ctx.board.enemyList, ctx.ItemTarget());
    if (!chosen) {
        // No one to replay it on: the duplicate leaves unused.
        duplicate->DiscardPassive();
        return;
    }
    duplicate->ChangeState(CardObject::State::READYTOPLAY);
    // When several cards are replayed in a row, the next PickReplayTarget call receives this enemy
    // as the item's current target.
    ctx.SetItemTarget(chosen);
    ctx.board.ResolveEffects({}, {.target = chosen, .card = duplicate});
}

// ---------------------------------------------------------------- the actions

void Dice(CustomEffectContext& ctx) {
    std::vector<CardObject*> candidates;
    // Leaves out the card being played and cards with cost X. A card that already costs 0 stays a
    // candidate, so the pick may change nothing.
    for (CardObject* c : ctx.board.hand)
        if (c && c != ctx.cardObject && c->copyOfCard.manaCost != "X") candidates.push_back(c);
    if (candidates.empty()) return;
    candidates[static_cast<size_t>(Pick(static_cast<int>(candidates.size()), Random::Combat))]->SetManaCost("0");
}

void Lick(CustomEffectContext& ctx) {
    if (PlayerManager* player = PlayerManager::instance) player->Lick(ctx.cardObject ? &ctx.cardObject->card : nullptr);
}

void Divide(CustomEffectContext&) {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return;
    static constexpr std::array<BuffDebuffType, 3> kForms = {
        BuffDebuffType::BRUTESLIME, BuffDebuffType::CHAOTICSLIME, BuffDebuffType::DEFENDERSLIME};
    // Goes through ApplyBuffDebuff with amount 0, so the status rules run, unlike
    // AbsorbAndSplitBig, which calls Split directly.
    player->ApplyBuffDebuff(kForms[static_cast<size_t>(Pick(static_cast<int>(kForms.size()), Random::Combat))], 0);
}

void MassRepurpose(CustomEffectContext&) {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return;
    // Counted before the loop because each pass also splits off a new slime. Three slimes give
    // three passes; reading the size live could keep the loop running for ever.
    const size_t slimes = player->slimes.size();
    for (size_t i = 0; i < slimes; ++i) AbsorbAndSplitBig(*player);
}

void Hellblade(CustomEffectContext& ctx) {
    eng::LogInfo("state:{}", BoardStateName(ctx.board.currentState));
    if (ctx.IsDuplicate()) return;
    ctx.board.DrawNewCardByType("0", Effect::DAMAGE, "");
}

void DefensiveStrike(CustomEffectContext& ctx) {
    // The armour gained is the goop amount that the context carries, not a value read from the
    // card's line.
    if (PlayerManager* player = PlayerManager::instance) player->GainArmour(ctx.goopAmount);
}

void RecycleOne(CustomEffectContext& ctx) {
    PlayerManager* player = PlayerManager::instance;
    if (!player || player->lickCardList.empty()) return;
    const int index = Pick(static_cast<int>(player->lickCardList.size()), Random::Combat);
    // Copied, not referenced: the replay may change lickCardList, and a reference into the vector
    // could then dangle.
    const Card card = player->lickCardList[static_cast<size_t>(index)];
    ReplayLickedCard(ctx, card);
}

void Repurpose(CustomEffectContext&) {
    // Unlike MassRepurpose, this does not look at the number of slimes, so the split is asked for
    // even when there are none.
    if (PlayerManager* player = PlayerManager::instance) AbsorbAndSplitBig(*player);
}

void LeechingStrike(CustomEffectContext& ctx) {
    // A replay does not arm another replay: the strike is cast once more, not for ever.
    if (ctx.IsDuplicate()) return;
    ctx.board.doubleCast = true;
}

void Rack(CustomEffectContext& ctx) { ctx.board.DrawNewCard("0", true); }

void TempoSlam(CustomEffectContext& ctx) {
    if (ctx.IsDuplicate()) return;
    ctx.board.DrawNewCardByType("0", Effect::CUSTOM, "SLAM");
}

void RecycleAll(CustomEffectContext& ctx) {
    PlayerManager* player = PlayerManager::instance;
    if (!player) return;
    const std::vector<Card> licked = player->lickCardList;  // replays may lick again
    for (const Card& card : licked) ReplayLickedCard(ctx, card);
}

void Slam(CustomEffectContext&) {
    using rules::DamageTaken::SlamPayer;
    PlayerManager* player = PlayerManager::instance;
    // The first two cases use the relics and the status without a null check, so WhoPaysForSlam
    // may name them only when they exist. Only the HEALTH case allows for a missing player.
    switch (rules::DamageTaken::WhoPaysForSlam(player)) {
        case SlamPayer::WRESTLINGHELMET:
            PlayerRelics::Current()->Proc(RelicType::WRESTLINGHELMET);
            return;
        case SlamPayer::ROLLINGSTRIKE:
            // The base countdown applies: the first call on a player's status clears isFirstTurn
            // and spends no stack.
            player->GetBuffDebuffFromType(BuffDebuffType::ROLLINGSTRIKE)->DecreaseAndRemoveIfZero();
            return;
        case SlamPayer::HEALTH:
            // The player is both target and attacker. The hit is not direct, so EXPOSED, GOOP and
            // HARDSHELL stay out of it, and its damage is passed as not yet calculated.
            if (player) player->TakeDamage(rules::DamageTaken::kSlamSelfDamage, player, false, false);
            return;
    }
}

void Pillage(CustomEffectContext& ctx) {
    if (ctx.IsDuplicate()) return;
    ctx.board.DrawNewDepleteCard("0");
}

void Quantum(CustomEffectContext& ctx) { ctx.board.DrawNewDepleteCard("-1"); }

void Swallow(CustomEffectContext& ctx) { ctx.board.isSwallowActive = true; }

void BetaPunch(CustomEffectContext& ctx) {
    // Adds up over the plays: lines of 3 and 3 leave 6. Without a line nothing is added.
    if (const CardEffect* line = ctx.Line()) ctx.board.betaPunchValue += line->GetValue();
}

void Remember(CustomEffectContext& ctx) {
    // Taken out first: whatever is depleted while the cards come back stays listed.
    std::vector<std::string> names;
    names.swap(ctx.board.depletedCards);
    for (const std::string& name : names) {
        const Card* card = DeckManager::FindCard(name);
        if (!card) {
            eng::LogInfo("Remember: no card named {} in the library, passed over", name);
            // The name is already out of depletedCards, so a card passed over here is not tried
            // again by a later Remember.
            continue;
        }
        // Each card drawn back is discarded at once, before the next name is handled; a draw that
        // yields no object is skipped.
        if (CardObject* back = ctx.board.DrawCardFromMainDeck(*card, "-1")) back->Discard();
    }
}

struct Action {
    std::string_view id;
    void (*run)(CustomEffectContext&);
};

// The size must equal the number of rows: a larger one would leave entries with a null function, a
// smaller one does not compile.
constexpr std::array<Action, 18> kActions = {{
    {"DICE", Dice},
    {"LICK", Lick},
    {"DIVIDE", Divide},
    {"MASSREPURPOSE", MassRepurpose},
    {"HELLBLADE", Hellblade},
    {"DEFENSIVESTRIKE", DefensiveStrike},
    {"RECYCLE", RecycleOne},
    {"REPURPOSE", Repurpose},
    {"LEECHINGSTRIKE", LeechingStrike},
    {"RACK", Rack},
    {"TEMPOSLAM", TempoSlam},
    {"RECYCLEALL", RecycleAll},
    {"SLAM", Slam},
    {"PILLAGE", Pillage},
    {"QUANTUM", Quantum},
    {"SWALLOW", Swallow},
    {"BETAPUNCH", BetaPunch},
    {"REMEMBER", Remember},
}};

}  // namespace

// Pointer and entity reference must change together, so that both name the same combatant; null
// clears both.
void CustomEffectContext::SetItemTarget(Character* c) {
    item.targetCharacter = c;
    item.targetRef = c ? eng::EntityRef(&c->GetEntity()) : eng::EntityRef{};
}

// An explicit line wins over the index. With a card object only its own copy is searched, without
// falling back to the item: index 2 on a card with two effects gives nullptr. The pointer into the
// effects holds only until that list changes.
const CardEffect* CustomEffectContext::Line() const {
    if (line) return line;
    if (lineIndex < 0) return nullptr;
    const auto index = static_cast<size_t>(lineIndex);
    if (cardObject) return index < cardObject->copyOfCard.effects.size() ? &cardObject->copyOfCard.effects[index] : nullptr;
    return index < item.effects.size() ? &item.effects[index] : nullptr;
}

bool CustomEffectContext::IsDuplicate() const { return cardObject && cardObject->isDuplicate; }

// True means that the id was found, not that anything happened: an action that returns early still
// counts as run. Ids must match exactly, including case.
bool CustomEffects::Run(const std::string& customId, CustomEffectContext& context) {
    for (const Action& action : kActions) {
        if (action.id == customId) {
            action.run(context);
            return true;
        }
    }
    return false;
}
