/*
 * Runs one opponent from its definition to its removal from the world. ApplyDefinition fills the
 * move and card fields that the class names; the first Update then runs SetUp, whose Initialize
 * scales the health, subscribes to the bus, picks the first move and joins the board's enemyList.
 * SetNextAttack stores the chosen move, UpdateIntention turns it into the shown numbers, and Act
 * later starts the coroutine that plays it line by line. Die raises the death events and leaves
 * the list, after which Update fades the figure out and destroys the entity. Update rests when
 * nothing visible changes, so code that starts a visible change must call ResumeUpdates.
 */
#include "fight/Enemy.h"

#include "fight/DeckManager.h"

#include "content/CardJson.h"
#include "content/EnemyDefinition.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/QueueLock.h"
#include "core/RandomManager.h"
#include "core/RunData.h"
#include "core/TuningValues.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/EnemyFactory.h"
#include "fight/FightCues.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/LineTargets.h"
#include "fight/rules/DamageDealt.h"
#include "fight/rules/DamageTaken.h"
#include "fight/statuses/StatusTable.h"

#include <algorithm>
#include <cmath>

namespace {

using Event = ObserverManager::EventType;
using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;

constexpr float kAnimationLead = 0.3f;  // from the move's animation to its first line
constexpr float kPace = 0.15f;          // between lines, repetitions and target slots, and after the last

void Post(const ObserverManager::EventKey& key, const eng::Payload& data = {}) {
    ObserverManager::GetInstance().PostMessage(key, data);
}

// Without a running engine the time and the frame length read as 0, so callers need no check of
// their own.
float Now() { return eng::Engine::HasCurrent() ? static_cast<float>(eng::E().clock.time) : 0.0f; }
float DeltaTime() { return eng::Engine::HasCurrent() ? eng::E().clock.deltaTime : 0.0f; }

// Card asset names may hold blanks ("Brutal Slam") but never leave the cards folder.
bool IsCardName(const std::string& name) {
    // The name becomes part of an asset path, so separators and ".." are refused along with empty
    // names and names over 64 characters.
    if (name.empty() || name.size() > 64) return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

// ---- creation -----------------------------------------------------------------------

Enemy::Enemy() { isPlayer = false; }

Enemy::~Enemy() {
    // An enemy may be destroyed without having died, for instance with its scene, so the board's
    // raw pointers to it are cleared here too. After Die the erase simply finds nothing.
    if (BoardManager* board = BoardManager::instance) {
        std::erase(board->enemyList, this);
        if (board->hoveredCharacter == this) {
            board->hoveredCharacter = nullptr;
            CardObject::WakeAll();  // the cards that aimed at it let go
        }
        if (board->previousHoveredCharacter == this) board->previousHoveredCharacter = nullptr;
    }
}

// A missing move makes the result false, but the loop goes on so that one call logs all the
// missing ones. A missing or unreadable card only leaves its field as it was, which AddStatusCard
// copes with later.
bool Enemy::ApplyDefinition(const EnemyDefinition& definition) {
    const std::string asset = std::string(EnemyDefinition::kFolder) + "/" + definition.name;
    definitionName = definition.name;
    creatureName = definition.creatureName;
    baseHealth = definition.baseHealth;
    effectOffSet = definition.effectOffSet;
    effectSizeMultiplier = definition.effectSizeMultiplier;

    // The lists hold pointers to the fields of this very object, so writing through them fills the
    // class's own members.
    Fields fields;
    DescribeFields(fields);
    bool ok = true;
    for (auto& [fieldName, field] : fields.moves) {
        auto it = definition.moves.find(fieldName);
        if (it == definition.moves.end()) {
            eng::LogError("{}: move '{}' is missing", asset, fieldName);
            ok = false;
            continue;
        }
        *field = it->second;
        // Has to follow the copy, which overwrites the whole move, its owner included.
        field->owner = this;
    }
    for (const auto& entry : definition.moves) {
        const std::string& moveName = entry.first;  // a named reference: lambdas may capture it
        const bool declared = std::any_of(fields.moves.begin(), fields.moves.end(),
                                          [&](const auto& f) { return f.first == moveName; });
        if (!declared) eng::LogWarn("{}: move '{}' belongs to no field of the class; ignored", asset, moveName);
    }
    for (auto& [fieldName, field] : fields.cards) {
        auto it = definition.cards.find(fieldName);
        if (it == definition.cards.end()) {
            eng::LogWarn("{}: no card named for '{}'; that card is never added", asset, fieldName);
            continue;
        }
        if (!IsCardName(it->second) || !eng::Engine::HasCurrent()) {
            eng::LogError("{}: card '{}' for '{}' cannot be looked up", asset, it->second, fieldName);
            continue;
        }
        // The card library knows every card; without one (tools, some tests) read the file.
        if (const Card* known = DeckManager::FindCard(it->second)) {
            *field = *known;
            continue;
        }
        std::optional<nlohmann::json> data;
        // The loop does not stop at the first hit: when both folders hold the card, the one in
        // "Cards" replaces the one from "Cards/Classes".
        for (const char* folder : {"Cards/Classes", "Cards"})
            if (eng::E().assets.Exists(folder, it->second)) data = eng::E().assets.LoadJson(folder, it->second);
        if (!data) {
            eng::LogWarn("{}: card '{}' for '{}' is missing; that card is never added", asset, it->second, fieldName);
            continue;
        }
        *field = CardFromJson(*data, "Cards/" + it->second);
    }
    return ok;
}

// ---- set-up -------------------------------------------------------------------------

void Enemy::SetUp() {
    // Comes before the statuses below, so the health is set and the subscriptions that refresh the
    // intention are in place when they are applied.
    Initialize(false);
    if (RunData::ChallengeOn(DailyChallangeData::BULKY)) ApplyBuffDebuff(BuffDebuffType::BARRIER, 1);
    // The amount grows with the run: currentAct 0 gives 1, currentAct 2 gives 3.
    if (RunData::ChallengeOn(DailyChallangeData::EMPOWER))
        ApplyBuffDebuff(BuffDebuffType::EMPOWER, RunData::Get()->currentAct + 1);
}

int Enemy::ScaledHealth(int h1, int difficulty, float hpMultiplier, bool bulky) {
    const float h = static_cast<float>(h1);
    const float g = difficulty >= 1 ? std::pow(1.05f, static_cast<float>(difficulty)) * h - h : 0.0f;
    const int h2 = h1 + static_cast<int>(g + 0.5f);
    int h3 = static_cast<int>(hpMultiplier * static_cast<float>(h2));
    if (bulky) h3 = static_cast<int>(static_cast<float>(h3) * 1.15f);
    return h3;
}

void Enemy::Initialize(bool updateNextIntention) {
    (void)updateNextIntention;
    BoardManager* board = BoardManager::instance;
    // Summon may have initialised the enemy before its first frame; SetUp then calls this again,
    // and the guard prevents a second health draw, double subscriptions and a second place in
    // enemyList.
    if (initialized_) return;
    if (board && std::find(board->enemyList.begin(), board->enemyList.end(), this) != board->enemyList.end()) return;
    // Set before the work starts, so a call that comes back here from one of the steps below
    // returns at once.
    initialized_ = true;

    auto& bus = ObserverManager::GetInstance();
    eng::Entity& self = GetEntity();
    bus.Subscribe<&Character::EndOfOpponentTurn>(ObserverManager::Key(Event::ENDOFPLAYERTURN), self);

    const float h = static_cast<float>(baseHealth);
    // Drawn within 5% of the base health: a base of 40 gives a value between 38 and 42, whose
    // fraction the cast below drops. It has to stay the first draw here, since every later draw
    // from the Enemy stream depends on how many came before.
    const float drawn = RandomManager::Get().Range(0.95f * h, 1.05f * h, RandomManager::RandomType::Enemy);
    const int h3 = ScaledHealth(static_cast<int>(drawn), RunData::Difficulty(), TuningValues::Get().enemyHpMultiplier,
                                RunData::ChallengeOn(DailyChallangeData::BULKY));
    // Maximum and current health get the same value, so the enemy starts unhurt. Both are set
    // before the health text is refreshed and before the first decision, which may look at them.
    baseMaxHealth = h3;
    currentHealth = h3;

    Character::Initialize(false);
    UpdateHealthText();

    // An enemy made during the enemy turn decides with the others at its end.
    if (!(GameManager::instance && GameManager::instance->currentState == GameState::ENEMYTURN)) DecideNextIntention();

    // The first decision has been made or put off by now; from here on each end of the enemy turn
    // brings the next one. The pointer names a virtual method, so the override of the concrete
    // class runs.
    bus.Subscribe<&Enemy::DecideNextIntention>(ObserverManager::Key(Event::ENDOFENEMYTURN), self);
    bus.Subscribe<&Character::UpdateIntention>(ObserverManager::Key(Event::PLAYERTURN), self);
    bus.Subscribe<&Character::UpdateIntention>(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED, id, "WEAK"), self);
    bus.Subscribe<&Character::UpdateIntention>(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED, id, "POWER"), self);
    // These keys carry the player's id, because the shown damage also depends on the player's
    // statuses. If there is no player at this moment, the three subscriptions are not made and
    // nothing here adds them later.
    if (Character* player = FindPlayer()) {
        for (const char* status : {"DIAMONDBODY", "EXPOSED", "INVINCIBLE"})
            bus.Subscribe<&Character::UpdateIntention>(ObserverManager::Key(Event::ONBUFFDEBUFFUPDATED, player->id, status),
                                                       self);
    }

    // It acts from the next enemy turn on: the turn flow takes its actors when the turn begins.
    if (board) board->enemyList.push_back(this);

    // Without a figure there is neither the offset draw nor the spawn event, so the Enemy stream
    // then advances one draw less.
    if (figure) {
        figure->Play("idle", true);
        // Enemies of one encounter do not move in step.
        figure->Advance(RandomManager::Get().Range(0.0f, 5.0f, RandomManager::RandomType::Enemy));
        Post(ObserverManager::Key(Event::ONENEMYSPAWN), static_cast<Character*>(this));
    }
}

// ---- intention ----------------------------------------------------------------------

void Enemy::SetNextAttack(EnemyAttack& move) {
    // The move is kept twice: nextAttack is a copy whose content is shown and played, while
    // nextMove_ is the address of the class's field, which IsNextMove compares. The argument must
    // therefore be a field that lives as long as the enemy, not a temporary or a local copy.
    move.owner = this;
    nextAttack = move;
    nextMove_ = &move;
    UpdateIntention();
}

// Safe to repeat: it rebuilds the shown values from nextAttack each time, which is why the bus may
// call it after any status change. It also makes an intention visible again that RemoveIntention
// hid. Before the first decision it leaves everything untouched.
void Enemy::UpdateIntention() {
    if (!nextAttack) return;
    intentionVisible = true;
    intentionIcon = static_cast<int>(nextAttack->intentionType);
    intentionDamage.reset();
    intentionRepeat.clear();
    const std::vector<CardEffect>& lines = nextAttack->effects;
    if (!lines.empty() && lines.front().effectType == Effect::DAMAGE) {
        int damage = CalculateDamage();
        // The number shown is what the player would lose, so the enemy's own damage is passed
        // through the player's side of the calculation as well.
        if (Character* player = FindPlayer()) damage = player->CalculateDamageTaken(damage, this, true, {});
        intentionDamage = damage;
        if (lines.front().repeatAmount != "1") intentionRepeat = lines.front().repeatAmount;
    }
}

std::string Enemy::IntentionNumberText() const {
    if (!intentionDamage) return {};
    std::string number = std::to_string(*intentionDamage);
    if (!intentionRepeat.empty()) number += "x" + intentionRepeat;
    return number;
}

void Enemy::RemoveIntention() { intentionVisible = false; }

// ---- damage of a move ---------------------------------------------------------------

int Enemy::PreCalculateDamage() const {
    // Only the value of the move's first line is read; a move without lines, or no move at all,
    // counts as 0.
    if (!nextAttack || nextAttack->effects.empty()) return 0;
    return rules::DamageDealt::EnemyMove(nextAttack->effects.front().GetValue(), *this, FindPlayer());
}

// Difficulty works twice: it raises the damage by a compound 5% a level and shrinks the percentage
// taken off by enemy_initial_damage_nerf by 10 points a level, never below 0. With a = 10, level 2
// and a nerf of 30: g is 1.025 and adds 1, n is 10, and 90 * 11 = 990 divided by 100 gives 9.
// Without run data the result is 0.
int Enemy::CalculateDamage() const {
    const int a = PreCalculateDamage();
    if (!RunData::Get()) return 0;
    const int level = RunData::Get()->difficultyLevel;
    const float fa = static_cast<float>(a);
    const float g = level >= 1 ? std::pow(1.05f, static_cast<float>(level)) * fa - fa : 0.0f;
    const int n = std::max(0, TuningValues::Get().enemy_initial_damage_nerf - 10 * level);
    // Multiplied as integers first and divided once at the end, so the only fractions lost are
    // that of g and that of the final quotient.
    const int product = (100 - n) * (a + static_cast<int>(g));
    return std::max(0, static_cast<int>(static_cast<float>(product) / 100.0f));
}

float Enemy::CalculateAdditionalDamage() {
    const int level = RunData::Difficulty();
    if (level <= 0) return 0.0f;
    return static_cast<float>(level) * 0.05f * static_cast<float>(PreCalculateDamage());
}

// ---- acting -------------------------------------------------------------------------

void Enemy::Act() {
    // dying_ covers the time in which Die is still posting its events and isDead is not yet set.
    if (isDead || dying_) return;
    // Minions alone never keep a fight going: once only minions stand, the fight is over even
    // if their turn entries were queued before the end was.
    if (BoardManager* board = BoardManager::instance; board && !board->enemyList.empty() && rules::DamageTaken::OnlyMinionsLeft(board->enemyList))
        return;
    if (!eng::Engine::HasCurrent()) return;
    eng::E().StartRoutine(GetEntity(), ActRoutine(), "Act");
}

eng::Routine Enemy::ActRoutine() {
    // A local of the coroutine lives in its frame, so the lock holds across the waits below and is
    // released when the routine ends or is destroyed.
    QueueLock lock;  // until the move has resolved: the next entry waits
    const float lead = StartAnimation();
    if (lead > 0.0f) co_await eng::Seconds{lead};
    co_await PlayCardCoroutine();
}

// The intention disappears only when the move's animation starts. Without a figure, or for a move
// of type INTERRUPTED, it stays visible and the lines resolve without a lead.
float Enemy::StartAnimation() {
    if (!nextAttack) return 0.0f;
    if (figure && nextAttack->intentionType != EnemyAttack::IntentionType::INTERRUPTED) {
        figure->Play(nextAttack->animationName, false);
        figure->Queue(GetIdleAnimString(), true);
        RemoveIntention();
        return kAnimationLead;
    }
    const std::string idle = GetIdleAnimString();
    if (figure && nextAttack->name == "Interrupted" && !idle.empty()) figure->Queue(idle, true);
    return 0.0f;
}

// Builds the rules afresh on each call, so SELF and the player are looked up at that moment.
// PlayCardCoroutine asks for them once per repetition.
TargetRules Enemy::MoveTargets(const EnemyAttack& move) {
    TargetRules rules;
    rules.self = SlotOf(this);
    rules.picked = SlotOf(FindPlayer());
    rules.randomStream = RandomManager::RandomType::EnemyCombat;
    rules.drawAndManaNeedNoTarget = false;
    if (move.name == "DuergarHammerer_s1") {
        // The enemy missing the most health; the first in list order on a tie.
        rules.noTarget = [] {
            Slot chosen;
            // Starts below 0 so that an enemy at full health, missing 0, can still be chosen. With
            // 0, 12 and 12 missing, the second enemy wins, because a tie does not replace it. An
            // empty board leaves the slot unset.
            int most = -1;
            if (BoardManager* board = BoardManager::instance) {
                for (Enemy* e : board->enemyList) {
                    const int missing = e->baseMaxHealth - e->currentHealth;
                    if (missing > most) {
                        most = missing;
                        chosen = SlotOf(e);
                    }
                }
            }
            return chosen;
        };
    }
    return rules;
}

// Three nested loops: lines, repetitions of a line, targets of a repetition, with a pause before
// each but the first. The board and this enemy's own life are checked again after the waits
// between lines and repetitions, because either may be gone by then.
eng::Routine Enemy::PlayCardCoroutine() {
    if (nextAttack) {
        // A copy held in the coroutine frame, so the lines being walked stay valid even if
        // nextAttack is replaced during a wait. CalculateDamage does not use the copy; it reads
        // nextAttack itself.
        const EnemyAttack move = *nextAttack;
        std::vector<Slot> rememberedRandom;
        std::vector<Slot> slots;  // one repetition's targets; its room serves every repetition
        for (size_t i = 0; i < move.effects.size(); ++i) {
            const CardEffect& line = move.effects[i];
            if (i > 0) co_await eng::Seconds{kPace};
            // Leaves only the loop: the extras and the bookkeeping after it still run for an enemy
            // that died during its own move.
            if (!BoardManager::instance || isDead) break;
            for (int j = 0; j < line.GetRepeatCount(); ++j) {
                if (j > 0) co_await eng::Seconds{kPace};
                BoardManager* board = BoardManager::instance;
                if (!board || isDead) break;

                // Targets are chosen anew for each repetition from the list as it stands then,
                // while rememberedRandom lasts for the whole move and is shared by all its lines.
                ChooseTargets(line, board->enemyList, MoveTargets(move), rememberedRandom, slots);
                for (size_t k = 0; k < slots.size(); ++k) {
                    if (k > 0) co_await eng::Seconds{kPace};
                    // Looked up after the pause, since the target may have vanished meanwhile; an
                    // empty slot is skipped and the remaining ones are still served.
                    Character* target = slots[k].Get();
                    if (!target) continue;
                    // A move's damage is the enemy's own; HEAL, ARMOUR and BUFFDEBUFF apply as for
                    // every source, and the other kinds are ignored.
                    if (line.effectType == Effect::DAMAGE) target->TakeDamage(CalculateDamage(), this, true, false);
                    else ApplyToCombatant(line, *target);
                }
            }
        }
    }
    // Runs before the two assignments below, so in the extras IsNextMove still matches the move
    // just made and WasPreviousMove the one before it.
    PlayAdditionalEffects();
    previousAttack = nextAttack;
    previousMove_ = nextMove_;
    co_await eng::Seconds{kPace};
}

void Enemy::AddStatusCard(const std::optional<Card>& card, const std::string& fieldName) {
    if (!card) {
        eng::LogWarn("{} has no '{}' card: none added", creatureName, fieldName);
        return;
    }
    if (BoardManager* board = BoardManager::instance) board->CreateNewCardAndShuffleToDiscard(*card, 1, 0);
}

// ---- hits and death -----------------------------------------------------------------

void Enemy::TakeDamage(int damage, Character* character, bool isDirect, bool damageCalculated) {
    if (isDead) return;
    Character::TakeDamage(damage, character, isDirect, damageCalculated);
    if (!figure || !eng::Engine::HasCurrent()) return;
    // The rest position is taken once, at the first hit. A hit during a shake would otherwise
    // record a displaced position, and the figure would drift away from its place.
    if (animationStartingPos == kNoPosition) animationStartingPos = figure->position;
    damageAnimationStartTime = Now();
    eng::E().StartRoutine(GetEntity(), HitShake(), "HitShake");
}

eng::Routine Enemy::HitShake() {
    const std::array<float, 3> rest = animationStartingPos;
    // Closes a fraction of the remaining distance. The fractions passed in are clamped to 1, so a
    // long frame lands on the goal instead of overshooting it.
    auto moveToward = [this](const std::array<float, 3>& goal, float fraction) {
        for (size_t i = 0; i < 3; ++i) figure->position[i] += (goal[i] - figure->position[i]) * fraction;
    };
    // Left, then right, then back to rest. Only the figure moves: no rule waits for the shake,
    // so the clock may jump over it.
    pingPong = false;
    // The goal lies 2.0 away but the phase ends just past 0.3, so the slowing approach never has
    // to reach its goal. With a frame of 0.1 s the fraction is 0.3 and the first step is 0.6,
    // which already ends the phase.
    while (figure && figure->position[0] >= rest[0] - 0.3f) {
        co_await eng::NextFrame{.viewOnly = true};
        moveToward({rest[0] - 2.0f, rest[1], rest[2]}, std::clamp(3.0f * DeltaTime(), 0.0f, 1.0f));
    }
    pingPong = true;
    while (figure && figure->position[0] <= rest[0] + 0.3f) {
        co_await eng::NextFrame{.viewOnly = true};
        moveToward({rest[0] + 2.0f, rest[1], rest[2]}, std::clamp(3.0f * DeltaTime(), 0.0f, 1.0f));
    }
    // The approach alone would only come ever closer to rest, so within 0.05 the figure is put
    // exactly there and the routine ends.
    while (figure) {
        co_await eng::NextFrame{.viewOnly = true};
        moveToward(rest, std::clamp(9.0f * DeltaTime(), 0.0f, 1.0f));
        const float dx = figure->position[0] - rest[0];
        const float dy = figure->position[1] - rest[1];
        if (std::sqrt(dx * dx + dy * dy) <= 0.05f) {
            figure->position = rest;
            break;
        }
    }
}

void Enemy::Die(int damage) {
    (void)damage;
    // A death is handled once, also when a handler of the death events hits the enemy again.
    if (isDead || dying_) return;
    // Set before any event goes out, while isDead is set only at the end: handlers of these events
    // find the enemy still in enemyList and not yet marked dead.
    dying_ = true;
    Character* self = this;
    Post(ObserverManager::Key(Event::ONENEMYDEATH), self);
    Post(ObserverManager::Key(Event::ONENEMYDEATH, id), self);
    // Counts minions too; only the non-minion events below leave them out.
    if (RunData::Get()) RunData::Get()->questDataFromRun.enemiesKilled += 1;
    if (rules::DamageTaken::IsMinion(*this)) {
        statuses::MarkSeen(BuffDebuffType::MINION);
    } else {
        Post(ObserverManager::Key(Event::ONNONMINIONENEMYDEATH, id), self);
        Post(ObserverManager::Key(Event::ONNONMINIONENEMYDEATH), self);
    }
    if (figure) figure->Play("death", false);
    DeActivateHighlight();
    if (BoardManager* board = BoardManager::instance) {
        // The enemy must be off the list before the check that follows, or a last non-minion would
        // count itself as still standing and combat would not end.
        std::erase(board->enemyList, this);
        if (rules::DamageTaken::OnlyMinionsLeft(board->enemyList)) {
            if (GameManager::instance)
                GameManager::instance->ChangeState(GameState::ENDOFCOMBAT);
            else
                board->ResolveGameState(GameState::ENDOFCOMBAT);
        }
    }
    // From here on Update takes the fade-out branch, which also overrides a fade-in still under
    // way.
    isDead = true;
    ResumeUpdates();  // the fade after death
}

// ---- summons ------------------------------------------------------------------------

Enemy* Enemy::Summon(const std::string& className, const std::string& definition, eng::Vec2 position,
                     bool initializeNow) {
    // Callers must expect nullptr, which is returned when the factory makes no enemy.
    Enemy* summoned = EnemyFactory::Spawn(className, definition, position, GetEntity().scene);
    if (!summoned) return nullptr;
    summoned->StartFadeIn();
    // SetUp still runs on the summoned enemy's first frame; its own call of Initialize then
    // returns at once and only the statuses are added.
    if (initializeNow) summoned->Initialize(false);
    summoned->ApplyBuffDebuff(BuffDebuffType::MINION, 0);
    return summoned;
}

void Enemy::StartFadeIn() {
    // Update adds 1.5 a second, so the way from 0.25 to 1 takes half a second.
    figureAlpha = 0.25f;
    fadingIn_ = true;
    ResumeUpdates();
    if (figure) figure->color.a = figureAlpha;
}

// ---- aiming feedback ----------------------------------------------------------------

void Enemy::ActivateHighlight(bool showOutline) {
    if (BoardManager* board = BoardManager::instance) {
        if (board->hoveredCharacter && board->hoveredCharacter != this) board->ResetTarget();
        board->hoveredCharacter = this;
    }
    // Without the outline the enemy still becomes the board's target; only the pulse is left out.
    if (!showOutline) return;
    // The start is taken only when the pulse begins, so repeated calls while aiming do not restart
    // the wave. The dark colour set below equals the wave's value at its start.
    if (!isGlowing) relativeTime = Now();
    isGlowing = true;
    ResumeUpdates();
    if (figure) figure->color = eng::Color{0.1f, 0.1f, 0.1f, figure->color.a};
}

void Enemy::DeActivateHighlight() {
    // The colour is not restored here: previousIsGlowing is still set, which makes the next Update
    // turn the figure white again. The board's hoveredCharacter stays as it is.
    isGlowing = false;
}

std::array<Enemy::InfoPanel, Enemy::kInfoPanels> Enemy::InformationPanels() const {
    std::array<InfoPanel, kInfoPanels> panels{};
    if (nextAttack) {
        panels[0].visible = true;
        panels[0].isIntention = true;
        panels[0].intention = nextAttack->intentionType;
    }
    // POWER and TOUGHNESS come last and compete for the same five panels: with two statuses they
    // fill panels 3 and 4, with four only POWER still fits, with five neither does. The panels
    // hold borrowed pointers, valid only as long as the statuses themselves.
    std::vector<const CharacterBuffDebuff*> shown(buffDebuffs.begin(), buffDebuffs.end());
    shown.push_back(power.get());
    shown.push_back(toughness.get());
    for (size_t i = 0; i + 1 < panels.size() && i < shown.size(); ++i) {
        InfoPanel& panel = panels[i + 1];
        panel.status = shown[i];
        panel.visible = !shown[i]->isCounter || shown[i]->X > 0;
    }
    return panels;
}

void Enemy::Show6BuffDebuff() {
    fightcues::Post(fightcues::Cue::SHOWBUFFDEBUFFGROUP, static_cast<const Enemy*>(this));
}

// ---- engine -------------------------------------------------------------------------

void Enemy::Update() {
    if (!setUpDone_) {
        setUpDone_ = true;
        SetUp();
    }
    Character::Update();
    const float dt = DeltaTime();

    if (figure) {
        if (isGlowing) {
            // A triangle wave of period 1.2 s from 0.1 up to 0.7 and back.
            const float phase = std::fmod(Now() - relativeTime, 1.2f) / 1.2f;
            // At 0.3 s the phase is 0.25, the wave 0.5 and the grey 0.4; at 0.6 s the wave peaks
            // at 1 and the grey at 0.7.
            const float wave = phase < 0.5f ? phase * 2.0f : (1.0f - phase) * 2.0f;
            const float c = 0.1f + 0.6f * wave;
            figure->color = eng::Color{c, c, c, figure->color.a};
        } else if (previousIsGlowing) {
            figure->color = eng::Color{1.0f, 1.0f, 1.0f, figure->color.a};
        }
    }
    // Must follow the colour step, which compares this frame with the last one to catch the frame
    // on which the pulse ends.
    previousIsGlowing = isGlowing;

    auto applyAlpha = [this] {
        if (figure)
            figure->color.a = figureAlpha;
        else
            GetEntity().Screen().color.a = figureAlpha;
    };
    if (isDead) {
        FadeAfterDeath(dt);
        applyAlpha();
        if (figureAlpha <= 0.0f) GetEntity().GetWorld().Destroy(GetEntity());
    } else if (fadingIn_) {
        figureAlpha = std::min(1.0f, figureAlpha + 1.5f * dt);
        applyAlpha();
        if (figureAlpha >= 1.0f) fadingIn_ = false;
    }
    // Decided last, when the pulse, the bars and the fades have taken this frame's step.
    if (!HasViewWork()) RestUntilResumed();
}

bool Enemy::HasViewWork() {
    // previousIsGlowing counts as work because one more Update is needed to give the figure its
    // normal colour back.
    if (!setUpDone_ || isDead || fadingIn_ || isGlowing || previousIsGlowing) return true;
    // The bars as Character::Update leaves them once they have reached the health's share.
    const int maxHealth = GetMaxHealth();
    if (maxHealth == 0) return false;
    const float share = static_cast<float>(currentHealth) / static_cast<float>(maxHealth);
    return healthBarFillValue != share || healthBarGlowFill != share;
}

void Enemy::UpdateHealthText() {
    Character::UpdateHealthText();
    ResumeUpdates();  // every change of health ends here (the damage that kills too)
}

void Enemy::FadeAfterDeath(float dt) {
    auto& clock = eng::E().clock;
    // The figure loses a frame's worth of alpha a frame, this frame first, and the enemy goes
    // on the frame none is left: a timer that far ahead, the fade shown on the frames that run.
    if (!deathFade_) {
        // The step is one tick's time, so a full fade lasts about one second of scaled time. With
        // alpha 1 and a step of 0.25 the loop counts 3 frames: 0.75 is shown at once, then 0.5 and
        // 0.25, and on the third tick after the start the alpha is 0.
        const float step = clock.OneTickDeltaTime();
        if (step <= 0.0f) {  // a paused clock: frame by frame, until it runs again
            figureAlpha = std::max(0.0f, figureAlpha - dt);
            return;
        }
        int64_t frames = 0;
        for (float a = std::max(0.0f, figureAlpha - step); a > 0.0f; a = std::max(0.0f, a - step)) ++frames;
        deathFade_ = DeathFade{figureAlpha, step, clock.scaledSubticks, clock.scaledSubticks + frames * clock.OneTickScaledSubticks()};
        // Asks for a wake at the end time, because HasFrameWork stops holding the clock once
        // deathFade_ is set.
        if (frames > 0) eng::E().routines.WakeAt(eng::TimeAxis::Scaled, deathFade_->end);
    }
    if (clock.scaledSubticks >= deathFade_->end) {
        figureAlpha = 0.0f;
        return;
    }
    const float frames = static_cast<float>((clock.scaledSubticks - deathFade_->start) / clock.OneTickScaledSubticks());
    // Derived from the ticks elapsed rather than from the last alpha, so skipped frames do no
    // harm. The floor of 0.01 keeps rounding from reaching 0 early, which would make Update
    // destroy the entity before the end time.
    figureAlpha = std::max(0.01f, deathFade_->from - deathFade_->step * (frames + 1.0f));
}

// A dead enemy counts only until its fade has been worked out; after that the end time alone
// decides when it goes.
bool Enemy::HasFrameWork() const { return !setUpDone_ || (fadingIn_ && !isDead) || (isDead && !deathFade_); }

const eng::HandlerTable& Enemy::Handlers() const {
    // Built once and shared by all enemies; the entry names a virtual method, so each class's own
    // decision is called.
    static const eng::HandlerTable table =
        CharacterHandlerTable().On<&Enemy::DecideNextIntention>("DecideNextIntention");
    return table;
}
