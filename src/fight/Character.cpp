/*
 * Runs the fight state of one combatant: health, armour, statuses and the bar that follows health.
 * A hit enters through TakeDamage, is adjusted by the damage rules, wears down armour through
 * LoseArmour, and what is left goes to LoseHealth, which may call Die. Statuses enter through
 * ApplyBuffDebuff, which adds to an existing one or has AddNewBuffDebuff create it, and they leave
 * through RemoveBuffDebuff and DetachStatus. Changes are announced as observer events, many keyed
 * by the combatant's id, so Initialize has to hand out the id before those events can reach the
 * right listeners. All combatants share the fight session's registry, which the constructor joins
 * and the destructor leaves.
 */
#include "fight/Character.h"

#include "content/LanguageManager.h"
#include "content/StatusTemplates.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/FightSession.h"
#include "fight/rules/Armour.h"
#include "fight/rules/DamageTaken.h"
#include "fight/rules/Healing.h"
#include "fight/rules/StatusApplied.h"
#include "fight/statuses/StatusTable.h"

#include <algorithm>
#include <cmath>
#include <optional>

using Event = ObserverManager::EventType;

namespace {

// Every living combatant in creation order (enemies refresh their intentions from here).
std::vector<Character*>& Registry() { return FightSession::Current().characters; }

void Post(const ObserverManager::EventKey& key, const eng::Payload& data) { ObserverManager::GetInstance().PostMessage(key, data); }

// A range test on the enum's numbers: whatever lies from BRUTESLIME to ACIDICSLIME counts, so a
// type inserted between them would split its holder instead of being applied as a status.
bool IsSplittingSlime(BuffDebuffType type) {
    const int v = static_cast<int>(type);
    return v >= static_cast<int>(BuffDebuffType::BRUTESLIME) && v <= static_cast<int>(BuffDebuffType::ACIDICSLIME);
}

// Counter objects copy their template's flags when there is one.
std::unique_ptr<CharacterBuffDebuff> MakeCounter(BuffDebuffType type, Character* holder) {
    auto counter = StatusFactory::Create(type);
    // The template is copied first so that the type, counter flag and holder set below have the
    // last word.
    if (const StatusTemplate* t = StatusTemplates::FindShared(type)) counter->CopyTemplate(*t);
    counter->type = type;
    counter->isCounter = true;
    counter->character = holder;
    return counter;
}

}  // namespace

// ---- creation -----------------------------------------------------------------------

Character::Character() {
    combatMaxHealthModifier = 0;
    // Power and toughness exist from construction on and are kept outside buffDebuffs; the code
    // below dereferences them without a null check.
    power = MakeCounter(BuffDebuffType::POWER, this);
    toughness = MakeCounter(BuffDebuffType::TOUGHNESS, this);
    Registry().push_back(this);
}

Character::~Character() {
    // Find may give null when no fight is left, and then there is no registry to leave.
    if (FightSession* fight = FightSession::Find()) std::erase(fight->characters, this);
    // Statuses still listed would otherwise keep pointing at a destroyed holder.
    for (CharacterBuffDebuff* s : buffDebuffs) s->character = nullptr;
}

// This is the live registry, not a copy: creating or destroying a character changes it, so a loop
// that may do either needs its own snapshot.
const std::vector<Character*>& Character::AllCharacters() { return Registry(); }

Character* Character::FindPlayer() {
    for (Character* c : Registry())
        if (c->isPlayer) return c;
    return nullptr;
}

// UpdateIntention may change the registry, so the loop walks a copy and looks each pointer up in
// the live list before dereferencing it. Characters that join during the pass are not visited.
void Character::RefreshEnemyIntentions() {
    const std::vector<Character*> snapshot = Registry();
    for (Character* c : snapshot) {
        if (std::find(Registry().begin(), Registry().end(), c) == Registry().end()) continue;
        if (!c->isPlayer && !c->isDead && c->HasNextIntention()) c->UpdateIntention();
    }
}

void Character::PlayCue(fightcues::Cue cue) const { fightcues::Post(cue, this); }

bool Character::IsInEncounter() const { return BoardManager::instance != nullptr; }

void Character::Initialize(bool decideNextIntention) {
    (void)decideNextIntention;
    // The id must be set before UpdateArmour, whose event is keyed by it.
    id = ++FightSession::Current().idCounter;
    UpdateArmour(0);
    UpdateHealthText();
}

// ---- health -------------------------------------------------------------------------

int Character::GetMaxHealth() { return baseMaxHealth + combatMaxHealthModifier; }

// Gains raise the base maximum, while losses go into the combat modifier, so the base survives
// them. With base 50 and modifier 0, losing 5 leaves base 50, modifier -5 and a maximum of 45.
// Neither method touches currentHealth.
void Character::GainMaxHealth(int amount) { baseMaxHealth += amount; }

void Character::LoseMaxHealth(int amount) { combatMaxHealthModifier -= amount; }

void Character::RefillHealth() { currentHealth = GetMaxHealth(); }

void Character::Heal(int healAmount) {
    if (isDead) return;
    PlayCue(Event::HEALSOUND);
    int amount = healAmount;
    if (isPlayer) {
        // The player's heal passes through the healing rules first, and the statistic records
        // their result before the cap at maximum health. At 45 of 50, a heal of 10 ends at 50 but
        // counts as 10.
        amount = rules::Healing::PlayerHeal(amount, *this);
        AddRunStatistic(RunStatistic::HEALRESTORED, amount);
    }
    currentHealth = std::min(GetMaxHealth(), currentHealth + amount);
    UpdateHealthText();
    Post(ObserverManager::Key(Event::ONHEALGAINED, id), this);
}

// ---- armour -------------------------------------------------------------------------

void Character::GainArmour(int amount) {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    // Clamping at both ends means a negative amount cannot push armour below 0. The statistics and
    // events below carry the amount asked for, not the part that fitted under the cap.
    currentArmour = std::clamp(currentArmour + amount, 0, kMaxArmour);
    if (isPlayer) {
        board->totalAmorUsed += amount;
        AddRunStatistic(RunStatistic::ARMORGAINED, amount);
        Post(ObserverManager::Key(Event::ONARMOURGAINED), amount);
    }
    UpdateArmour(amount);
}

// Only announces: callers set currentArmour first, so handlers read the new value. The payload
// depends on the caller: the armour gained, the damage absorbed, the armour kept by a reset, or 0.
void Character::UpdateArmour(int amount) {
    Post(ObserverManager::Key(Event::ONARMOURUPDATED, id), amount);
}

// Returns the damage that armour did not stop. Armour 5 against 8 gives 5 - 8 = -3, so armour
// drops to 0 and 3 is returned. Armour 8 against 8 leaves exactly 0, which is not negative, so it
// returns 0 and counts as a fully blocked attack.
int Character::LoseArmour(int amount) {
    if (currentArmour > 0) PlayCue(Event::ARMORDAMAGESOUND);
    const int before = currentArmour;
    if (before - amount < 0) {
        currentArmour = 0;
        UpdateArmour(0);
        return amount - before;
    }
    currentArmour = std::min(before - amount, kMaxArmour);
    if (BoardManager::instance) BoardManager::instance->fullyBlockedAttackCount += 1;
    UpdateArmour(amount);
    return 0;
}

void Character::EndOfOpponentTurn() {
    if (currentArmour > 0) ResetArmour();
}

void Character::ResetArmour() {
    // The armour rule decides what survives the reset; no value means armour stays as it is and no
    // event goes out.
    const std::optional<int> kept = rules::Armour::AfterReset(*this);
    if (!kept) return;
    currentArmour = *kept;
    UpdateArmour(currentArmour);
}

// Unlike ResetArmour, this does not ask the armour rule, so nothing is kept.
void Character::HardResetArmour() {
    currentArmour = 0;
    UpdateArmour(0);
}

// ---- hits ---------------------------------------------------------------------------

void Character::TakeDamage(int damage, Character* character, bool isDirect, bool damageCalculated) {
    if (rules::DamageTaken::IgnoresHits(*this)) return;
    // Callers that have already applied the modifiers pass damageCalculated, otherwise they would
    // count twice. Indirect damage skips them altogether.
    if (isDirect && !damageCalculated) damage = CalculateDamageTaken(damage, character, true, {});
    // Damage dealt is counted before armour, so a fully blocked hit still adds its whole amount.
    if (character && character->isPlayer) character->AddRunStatistic(RunStatistic::DAMAGEDEALT, damage);
    if (isPlayer && isDirect) PlayCue(Event::CAMERASHAKE);
    const int hp = LoseArmour(damage);
    if (hp > 0) {
        PlayCue(Event::DAMAGESOUND);
        LoseHealth(hp, character, isDirect);
    }
    // These go out even when armour stopped everything; DIRECTDAMAGEGIVEN then carries 0. Its
    // number is what got past armour, before LoseHealth applies the player's own loss rules. The
    // attacker in the first two payloads may be null.
    if (isDirect) {
        Post(ObserverManager::Key(Event::DIRECTDAMAGETAKEN, id), character);
        Post(ObserverManager::Key(Event::DIRECTDAMAGETAKEN), character);
        if (character) Post(ObserverManager::Key(Event::DIRECTDAMAGEGIVEN, character->id), hp);
    }
}

int Character::CalculateDamageTaken(int damage, Character* character, bool isDirect, const std::string& cardName) {
    return rules::DamageTaken::Modifiers(damage, *this, character, isDirect, cardName);
}

void Character::LoseHealth(int damage, Character* character, bool isDirect) {
    // Stops a dead character from dying a second time.
    if (isDead) return;
    if (isPlayer && isDirect && character && !character->isPlayer) PlayCue(Event::TAKEDAMAGEANIMATION);
    if (isPlayer) {
        // For the player the rules may change the loss or cancel it; no value ends the method
        // before any event.
        const std::optional<int> lost = rules::DamageTaken::PlayerHealthLoss(damage, isDirect);
        if (!lost) return;
        damage = *lost;
    }
    // A loss the relics brought to nothing is no loss: no events, nothing counts it.
    if (damage <= 0) return;
    // Posted before the subtraction, so its handlers still see the old health.
    if (isPlayer) Post(ObserverManager::Key(Event::PLAYERLOSEHP), damage);
    currentHealth -= damage;
    if (currentHealth <= 0) {
        // Health is set to 0 before Die runs, but the damage keeps its full size: 8 damage at 5
        // health gives Die(8) and events carrying 8. The events below follow Die and still use
        // this object, so Die must not free it on the spot.
        currentHealth = 0;
        Die(damage);
    }
    Post(ObserverManager::Key(Event::HPDAMAGETAKEN, id), damage);
    if (isDirect) {
        Post(ObserverManager::Key(Event::DIRECTHPDAMAGETAKEN, id), damage);
        if (character) Post(ObserverManager::Key(Event::DIRECTHPDAMAGEGIVEN, character->id), damage);
    }
    UpdateHealthText();
}

// ---- statuses -----------------------------------------------------------------------

CharacterBuffDebuff* Character::GetBuffDebuffFromType(BuffDebuffType buffDebuffType) const {
    // Searches only the listed statuses, so POWER and TOUGHNESS are not found here; FindStatus
    // covers those too.
    for (CharacterBuffDebuff* s : buffDebuffs)
        if (s->type == buffDebuffType) return s;
    return nullptr;
}

CharacterBuffDebuff* Character::FindStatus(BuffDebuffType buffDebuffType) const {
    if (buffDebuffType == BuffDebuffType::POWER) return power.get();
    if (buffDebuffType == BuffDebuffType::TOUGHNESS) return toughness.get();
    return GetBuffDebuffFromType(buffDebuffType);
}

void Character::ShowApplication(BuffDebuffType type, bool beneficial) const {
    // GOOP has a cue of its own and skips the general sounds and effects.
    if (type == BuffDebuffType::GOOP) {
        PlayCue(Event::GOOPEFFECT);
        return;
    }
    PlayCue(beneficial ? Event::BUFFSOUND : Event::DEBUFFSOUND);
    if (!isPlayer) PlayCue(beneficial ? Event::BUFFEFFECT : Event::DEBUFFEFFECT);
}

void Character::ApplyBuffDebuff(BuffDebuffType buffDebuffType, int amount) {
    if (isDead) return;
    const BuffDebuffType type = buffDebuffType;

    CharacterBuffDebuff* existing = nullptr;
    CharacterBuffDebuff* barrier = nullptr;
    bool searchList = true;

    // The order matters: a status that is kept off has no effect at all, and a splitting slime
    // type divides the holder and returns before the amount rule, so no status is created for it
    // here.
    if (rules::StatusApplied::KeptOff(*this, type)) return;
    if (IsSplittingSlime(type)) {
        PlayCue(Event::BUFFSOUND);
        Split(type);
        return;
    }
    amount = rules::StatusApplied::Amount(type, amount);
    // The two counters are known already, so the list search is skipped. The barrier therefore
    // stays null for them, and a harmful change to power or toughness is not absorbed here.
    if (type == BuffDebuffType::TOUGHNESS) {
        existing = toughness.get();
        searchList = false;
    } else if (type == BuffDebuffType::POWER) {
        if (isPlayer) AddRunStatistic(RunStatistic::POWERGAINED, amount);
        existing = power.get();
        searchList = false;
    }

    if (searchList) {
        const rules::StatusApplied::Found found = rules::StatusApplied::Find(*this, type, amount);
        existing = found.existing;
        barrier = found.barrier;
    }

    if (!existing) {
        // Null means nothing was created, for instance because the barrier absorbed it, so no
        // application is shown.
        if (CharacterBuffDebuff* created = AddNewBuffDebuff(type, amount, barrier))
            ShowApplication(type, CharacterBuffDebuff::IsBeneficialChange(created->isDebuff, amount));
    } else {
        const bool beneficial = CharacterBuffDebuff::IsBeneficialChange(existing->isDebuff, amount);
        ShowApplication(type, beneficial);
        // A barrier stops only harmful changes. It absorbs the whole application whatever its
        // amount: the existing status keeps its number and the barrier is decreased once.
        if (!barrier || beneficial) {
            existing->AddAmount(amount);
            if (existing->isDebuff)
                Post(ObserverManager::Key(Event::ONDEBUFFAPPLIED, id), this);
            else if (isPlayer)
                Post(ObserverManager::Key(Event::ONBUFFGAINED), this);
            if (existing->isCounter) RefreshCounter(*existing);
            existing->ShowEffect();
        } else {
            statuses::MarkSeen(BuffDebuffType::BARRIER);
            barrier->ShowEffect();
            barrier->DecreaseAndRemoveIfZero();
        }
    }

    rules::StatusApplied::AfterApplying(*this, type);

    // Looked up afresh because the steps above may have removed the status or never created it. If
    // a barrier stopped an addition to an existing status, the event still goes out with the
    // unchanged number.
    if (CharacterBuffDebuff* now = FindStatus(type)) {
        Post(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED, id, BuffDebuffTypeName(type)), now->X);
        if (type == BuffDebuffType::GOOP && !isPlayer) Post(ObserverManager::Key(Event::ONGOOPAPPLIED), this);
    }
}

CharacterBuffDebuff* Character::AddNewBuffDebuff(BuffDebuffType buffDebuffType, int amount,
                                                 CharacterBuffDebuff* barrier) {
    const BuffDebuffType type = buffDebuffType;
    if (type == BuffDebuffType::POWER || type == BuffDebuffType::TOUGHNESS) {
        eng::LogWarn("{} is a permanent counter and is never created as a status", BuffDebuffTypeName(type));
        return nullptr;
    }
    const StatusTemplate* tmpl = StatusTemplates::FindShared(type);
    if (!tmpl) {
        eng::LogError("no status template for {}: the status is not applied", BuffDebuffTypeName(type));
        return nullptr;
    }
    // No status exists yet to ask, so the template's debuff flag decides whether this change is
    // harmful.
    if (barrier && !CharacterBuffDebuff::IsBeneficialChange(tmpl->isDebuff, amount)) {
        PlayCue(Event::DEBUFFSOUND);
        statuses::MarkSeen(BuffDebuffType::BARRIER);
        barrier->ShowEffect();
        barrier->DecreaseAndRemoveIfZero();
        return nullptr;
    }

    eng::Entity& holder = GetEntity();
    // Each status lives on its own entity in the holder's scene. The world owns it and buffDebuffs
    // holds only a raw pointer, so a status has to leave the list before its entity goes.
    eng::Entity& entity = holder.GetWorld().Create(std::string(BuffDebuffTypeName(type)), holder.scene);
    CharacterBuffDebuff& status = StatusFactory::AttachTo(type, entity);
    status.CopyTemplate(*tmpl);
    status.character = this;
    // Numbers never leave -999..999, also on the first application.
    status.X = CharacterBuffDebuff::ClampX(amount);
    buffDebuffs.push_back(&status);
    status.ShowEffect();
    status.OnApplied();

    // Runs once the status is listed, so that the recalculated intentions can find it.
    if (type == BuffDebuffType::INVINCIBLE) RefreshEnemyIntentions();

    if (status.isDebuff)
        Post(ObserverManager::Key(Event::ONDEBUFFAPPLIED, id), this);
    else if (isPlayer)
        Post(ObserverManager::Key(Event::ONBUFFGAINED), this);
    return &status;
}

// OnRemoved runs while the status still knows its holder; only then is the link cut and the entity
// destroyed. Callers take the status out of buffDebuffs beforehand.
void Character::DetachStatus(CharacterBuffDebuff& status) {
    status.OnRemoved();
    status.character = nullptr;
    if (eng::Engine::HasCurrent()) status.GetEntity().GetWorld().Destroy(status.GetEntity());
}

void Character::RemoveBuffDebuff(CharacterBuffDebuff* buffDebuff) {
    // Counters belong to the character for its whole life and are refused here.
    if (!buffDebuff || buffDebuff->isCounter) return;
    // Erased before the events, so a handler that looks the status up no longer finds it. The
    // object itself lives until DetachStatus, which is why its type and number can still be read
    // below.
    std::erase(buffDebuffs, buffDebuff);
    if (!isPlayer || buffDebuff->type == BuffDebuffType::INVINCIBLE)
        Post(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED, id, BuffDebuffTypeName(buffDebuff->type)), buffDebuff->X);
    // The enemies' shown damage drops with the player's EXPOSED, whatever the turn state: its
    // countdown comes at the player turn's start, before PLAYERTURN.
    if (isPlayer && buffDebuff->type == BuffDebuffType::EXPOSED) RefreshEnemyIntentions();
    DetachStatus(*buffDebuff);
}

void Character::RemoveAllBuffDebuff() {
    std::vector<CharacterBuffDebuff*> all;
    // Swapping empties the list before any OnRemoved runs; a status applied from inside one lands
    // in the fresh list and is not detached by this loop.
    all.swap(buffDebuffs);
    for (CharacterBuffDebuff* s : all) DetachStatus(*s);
    power->X = 0;
    toughness->X = 0;
    RefreshCounter(*power);
    RefreshCounter(*toughness);
    if (!isPlayer) Post(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED), 0);
}

void Character::RemoveAllDebuffs() {
    // Power is not in the list, so a negative value is reset separately; positive power is left
    // alone.
    if (power->X < 0) {
        power->X = 0;
        RefreshCounter(*power);
    }
    const std::vector<CharacterBuffDebuff*> snapshot = buffDebuffs;
    for (CharacterBuffDebuff* s : snapshot) {
        // A handler of an earlier removal may have removed this one already.
        if (std::find(buffDebuffs.begin(), buffDebuffs.end(), s) == buffDebuffs.end()) continue;
        if (s->IsDebuff()) RemoveBuffDebuff(s);
    }
}

void Character::RefreshCounter(CharacterBuffDebuff& counter) {
    if (LanguageManager::instance) {
        const auto keys = LanguageManager::StatusKeys(counter.type);
        counter.name = LanguageManager::instance->Text(keys.name);
        counter.description = LanguageManager::instance->Text(keys.description);
    }
}

void Character::UpdateHealthText() { GetMaxHealth(); }

// ---- engine -------------------------------------------------------------------------

float Character::EaseBarToward(float fill, float share, float dt) {
    // Closes a share of the gap and then adds a small constant step, so the bar does not creep
    // forever near its goal. From 0 toward 1 with dt 0.1, the first part gives 0.3 and the step
    // adds 0.1 / 15, about 0.307 in all. Once the gap is within one step, the exact share is
    // returned, which ends the easing in Update.
    fill += (share - fill) * std::clamp(dt * 3.0f, 0.0f, 1.0f);
    const float step = dt / 15.0f;
    const float gap = share - fill;
    if (std::abs(gap) <= step) return share;
    return fill + (gap > 0.0f ? step : -step);
}

void Character::Update() {
    const int maxHealth = GetMaxHealth();
    // Guards the division below.
    if (maxHealth == 0) return;
    const float share = static_cast<float>(currentHealth) / static_cast<float>(maxHealth);
    if (healthBarFillValue != share)
        healthBarFillValue = EaseBarToward(healthBarFillValue, share, eng::Engine::HasCurrent() ? eng::E().clock.deltaTime : 0.0f);
    // The glow takes the new share at once while the bar eases after it.
    healthBarGlowFill = share;
}

void Character::OnDestroy() {
    // Statuses end with their holder, also those kept outside buffDebuffs (the player's
    // slime slots).
    buffDebuffs.clear();
    // With the list already empty, the destructor's loop cannot touch statuses that are gone by
    // then.
    eng::World& world = GetEntity().GetWorld();
    // The end of the game: the statuses go in the same flush, and find their holder still there.
    if (world.AllGoing()) return;
    // Entities are collected first and destroyed after the walk, so the world is not changed while
    // it is being iterated. OnRemoved is not called on this path.
    std::vector<eng::Entity*> statusEntities;
    world.ForEach([&](eng::Entity& e) {
        for (const auto& c : e.Components()) {
            auto* s = eng::ComponentCast<CharacterBuffDebuff>(c.get());
            if (s && s->character == this) {
                s->character = nullptr;
                statusEntities.push_back(&e);
            }
        }
    });
    for (eng::Entity* e : statusEntities) world.Destroy(*e);
}

// Subscriptions find these methods by their text names, so renaming a string breaks whoever
// subscribes with it.
eng::HandlerTable Character::CharacterHandlerTable() {
    return eng::HandlerTable::Of<Character>()
        .On<&Character::EndOfOpponentTurn>("EndOfOpponentTurn")
        .On<&Character::UpdateIntention>("UpdateIntention");
}

const eng::HandlerTable& Character::Handlers() const {
    // Built on the first call and then shared by every character that uses this version of
    // Handlers.
    static const eng::HandlerTable table = CharacterHandlerTable();
    return table;
}
