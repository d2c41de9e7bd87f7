// The board's effect queue: insertion rules, the per-frame pump and the resolution of one item.
//
// Items are ordered in groups: a card play, an enemy move or a turn-state change starts a group
// at the end of the queue; reactions of statuses and relics go to the very front; follow-ups
// join the end of the group that is resolving. One item starts per frame, and only while the
// flow's lock counter is 0; each item holds the lock while it runs, so items never overlap.
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/QueueLock.h"
#include "core/RandomManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/CustomEffects.h"
#include "fight/Enemy.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/LineTargets.h"
#include "fight/PlayerManager.h"
#include "fight/Relic.h"
#include "fight/rules/CardCost.h"
#include "fight/rules/DamageTaken.h"
#include "fight/rules/NamedCards.h"

namespace {

using EventType = ObserverManager::EventType;
using Effect = CardEffect::EffectType;
using Target = CardEffect::TargetType;

constexpr float kSlotWait = 0.1f;          // before each target slot
constexpr float kLineWait = 0.15f;         // between lines and between repetitions
constexpr float kRelicProcWait = 0.2f;     // before a relic's proc
constexpr float kExtraCastWait = 0.2f;     // after creating an extra cast
constexpr float kExtraCastAimWait = 0.5f;  // after choosing its target

void Post(EventType type, const eng::Payload& data = {}) { ObserverManager::GetInstance().PostMessage(type, data); }

}  // namespace

// ---------------------------------------------------------------- insertion rules

EffectResolver& BoardManager::Place(QueuePlace place) {
    switch (place) {
        case QueuePlace::NEWGROUP: {
            EffectResolver& item = effectQueue.emplace_back();
            item.newGroup = true;
            return item;
        }
        case QueuePlace::FRONT: return *effectQueue.emplace(effectQueue.begin());
        case QueuePlace::FOLLOWUP: break;
    }
    if (effectQueue.empty()) return effectQueue.emplace_back();
    // Walk forward to the first group start (or the last item): the follow-up joins the end of
    // the group that is resolving, before the next card play, enemy move or state change.
    size_t i = 0;
    while (i + 1 < effectQueue.size() && !effectQueue[i].newGroup) ++i;
    if (!effectQueue[i].newGroup) ++i;
    return *effectQueue.emplace(effectQueue.begin() + static_cast<std::ptrdiff_t>(i));
}

void BoardManager::ResolveEffects(std::vector<CardEffect> effects, ResolveOptions options) {
    CardObject* cardObject = options.card;
    CheckCallback(options.callback, options.callbackMethod);
    // A card play behind a queued turn-state change comes too late: the card goes back.
    if (options.place == QueuePlace::NEWGROUP && cardObject && !effectQueue.empty() &&
        effectQueue.back().changeGameState) {
        cardObject->isPlayed = false;
        if (std::find(hand.begin(), hand.end(), cardObject) == hand.end()) hand.push_back(cardObject);
        cardObject->ChangeState(CardObject::State::INHAND);
        return;
    }
    EffectResolver& item = Place(options.place);
    item.effects = std::move(effects);
    item.targetCharacter = options.target;
    if (options.target) item.targetRef = eng::EntityRef(&options.target->GetEntity());
    item.cardObject = cardObject;
    if (cardObject) item.cardRef = eng::EntityRef(&cardObject->GetEntity());
    item.callbackObject = eng::EntityRef(options.callback);
    item.callbackMethodName = std::move(options.callbackMethod);
    item.removeBuffDebuff = options.removeStatusAfter;
}

void BoardManager::CheckCallback(const eng::Entity* callback, const std::string& method) {
    // The callback is called by name when the item runs; a name no component registers would
    // be passed over without a word, so it is a mistake to be heard of now.
    if (!callback || method.empty() || callback->Handles(method)) return;
    const std::string problem =
        "\"" + callback->Name() + "\" is told \"" + method + "\" after its lines, but none of its components registers it";
    eng::LogError("{}", problem);
    ObserverManager::ReportProblem(problem);
}

void BoardManager::ResolveCustomEffect(std::string customEffectString, CustomEffectOptions options) {
    CheckCallback(options.callback, options.callbackMethod);
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.kind = SpecialKind(customEffectString);
    item.customEffectString = std::move(customEffectString);
    item.callbackObject = eng::EntityRef(options.callback);
    item.callbackMethodName = std::move(options.callbackMethod);
    item.removeBuffDebuff = options.removeStatusAfter;
}

void BoardManager::ResolveCustomCardEffect(CardObject* cardObject, std::string customEffectString) {
    const QueueItemKind kind = SpecialKind(customEffectString);
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.cardObject = cardObject;
    if (cardObject) item.cardRef = eng::EntityRef(&cardObject->GetEntity());
    item.kind = kind;
    item.customEffectString = std::move(customEffectString);
}

void BoardManager::QueueCardRemoval(CardObject* cardObject, QueueItemKind kind, const char* name) {
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.cardObject = cardObject;
    if (cardObject) item.cardRef = eng::EntityRef(&cardObject->GetEntity());
    item.kind = kind;
    item.customEffectString = name;
}

void BoardManager::ResolveEnemyAttack(Enemy* enemy) {
    EffectResolver& item = Place(QueuePlace::NEWGROUP);
    item.enemy = enemy;
    if (enemy) {
        item.enemyRef = eng::EntityRef(&enemy->GetEntity());
        item.kind = QueueItemKind::ENEMYMOVE;
    }
}

void BoardManager::ResolveWait(float waitTime) {
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.waitTime = waitTime;
    if (waitTime > 0.0f) item.kind = QueueItemKind::PAUSE;  // no wait: an item with nothing to do
}

void BoardManager::ResolveGameState(GameState gameState) {
    EffectResolver& item = Place(QueuePlace::NEWGROUP);
    item.gameState = gameState;
    item.changeGameState = true;
    item.kind = QueueItemKind::STATECHANGE;
}

void BoardManager::ResolveObserverMessage(std::string key) {
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.kind = QueueItemKind::MESSAGE;
    item.customEffectString = "ObserverMessage";
    item.callbackMethodName = std::move(key);
}

void BoardManager::ResolveObserverMessage(ObserverManager::EventType event) {
    EffectResolver& item = Place(QueuePlace::FOLLOWUP);
    item.kind = QueueItemKind::MESSAGE;
    item.customEffectString = "ObserverMessage";
    item.messageEvent = static_cast<int>(event);
}

// ---------------------------------------------------------------- the pump

namespace {
// Tells the checked mode that an item has finished, however it ends.
struct ItemFinished {
    ~ItemFinished() {
        if (FightSession::Current().hooks.onItemFinished) FightSession::Current().hooks.onItemFinished();
    }
};
}  // namespace

QueueItemKind BoardManager::SpecialKind(const std::string& special) {
    if (special.empty()) return QueueItemKind::EFFECTS;
    if (special == "DealCards") return QueueItemKind::DEALCARDS;
    if (special == "ObserverMessage") return QueueItemKind::MESSAGE;
    if (special == "Discard") return QueueItemKind::DISCARD;
    if (special == "Deplete") return QueueItemKind::DEPLETE;
    if (special == "DiscardPassive") return QueueItemKind::DISCARDPASSIVE;
    return QueueItemKind::EFFECTS;  // a named effect without lines ("Vitamins")
}

QueueItemKind BoardManager::KindOf(const EffectResolver& item) {
    // An item for a card that is already leaving is dropped.
    if (item.cardObject && (!item.cardRef || item.cardObject->isBeingDestroyed)) return QueueItemKind::DROPPED;
    return item.kind;
}

BoardManager::AtOnceItem BoardManager::TakeAtOnce(QueueItemKind kind, EffectResolver& item) {
    AtOnceItem taken;
    taken.kind = kind;
    taken.gameState = item.gameState;
    taken.messageEvent = item.messageEvent;
    taken.enemy = item.enemy;
    taken.enemyRef = item.enemyRef;
    taken.cardObject = item.cardObject;
    if (kind == QueueItemKind::MESSAGE && item.messageEvent < 0) taken.message = std::move(item.callbackMethodName);
    return taken;
}

void BoardManager::ResolveAtOnce(const AtOnceItem& item) {
    CardObject* cardObject = item.cardObject;
    switch (item.kind) {
        case QueueItemKind::STATECHANGE:
            if (GameManager::instance) GameManager::instance->UpdateGameState(item.gameState);
            return;
        case QueueItemKind::ENEMYMOVE:
            // The enemy holds its own lock while it animates and resolves.
            if (item.enemyRef) item.enemy->Act();
            return;
        case QueueItemKind::DEALCARDS: ChangeState(BoardState::DEALINGCARDS); return;
        case QueueItemKind::MESSAGE:
            if (item.messageEvent >= 0)
                ObserverManager::GetInstance().PostMessage(static_cast<ObserverManager::EventType>(item.messageEvent));
            else
                ObserverManager::GetInstance().PostMessage(item.message);
            return;
        case QueueItemKind::DISCARD:
            if (cardObject) cardObject->Discard();
            return;
        case QueueItemKind::DEPLETE:
            if (cardObject) cardObject->Deplete();
            return;
        case QueueItemKind::DISCARDPASSIVE:
            if (cardObject) cardObject->DiscardPassive();
            return;
        case QueueItemKind::DROPPED:
        case QueueItemKind::PAUSE:
        case QueueItemKind::EFFECTS: return;  // not items of this kind
    }
}

bool BoardManager::LockFreeAndLoaded() const {
    return Session().lockCount == 0 && isInitialized && !Session().isSceneUnloading;
}

void BoardManager::PumpFront() {
    if (!CanPumpQueue()) return;
    const QueueItemKind kind = KindOf(effectQueue.front());
    if (kind == QueueItemKind::PAUSE || kind == QueueItemKind::EFFECTS) {
        // The item goes straight into the routine's frame. The routine starts suspended, and
        // the queue lets go of the item before its first step, which may queue items of its own.
        eng::Routine routine = ProcessEffect(std::move(effectQueue.front()));
        effectQueue.erase(effectQueue.begin());
        eng::E().StartRoutine(GetEntity(), std::move(routine), "ProcessEffect");
        return;
    }
    // An item that never waits is resolved here and now, as its routine's first step would
    // resolve it, without a routine of its own; an error in it is told as of that routine.
    const AtOnceItem item = TakeAtOnce(kind, effectQueue.front());
    effectQueue.erase(effectQueue.begin());
    try {
        ItemFinished finished;
        if (kind == QueueItemKind::DROPPED) return;
        QueueLock lock;
        ResolveAtOnce(item);
    } catch (const std::exception& ex) {
        eng::LogError("routine '{}' of entity {} stopped by an error: {}", "ProcessEffect", GetEntity().Id(), ex.what());
    } catch (...) {
        eng::LogError("routine '{}' of entity {} stopped by an unknown error", "ProcessEffect", GetEntity().Id());
    }
}

// ---------------------------------------------------------------- resolving one item

namespace {

bool ConditionHolds(const CardEffect& line, bool targetHadGoop) {
    if (!line.hasCondition) return true;
    if (line.condition == "below30hp") {
        auto* player = PlayerManager::instance;
        return player && player->currentHealth < 30;
    }
    if (line.condition == "goop") return targetHadGoop;
    return true;
}

}  // namespace

eng::Routine BoardManager::ProcessEffect(EffectResolver item) {
    ItemFinished finished;
    const QueueItemKind kind = KindOf(item);
    if (kind == QueueItemKind::DROPPED) co_return;  // 1.

    QueueLock lock;  // 2.

    // 3. Pause.
    if (kind == QueueItemKind::PAUSE) {
        co_await eng::Seconds{item.waitTime};
        co_return;
    }
    // 4.-6. A turn-state change, an enemy move or a special.
    if (kind != QueueItemKind::EFFECTS) {
        ResolveAtOnce(TakeAtOnce(kind, item));
        co_return;
    }
    CardObject* cardObject = item.cardObject;
    const std::string& special = item.customEffectString;

    // 7. Effect item: the callback first (a relic flashes before its lines apply).
    eng::Entity* callback = item.callbackObject.Get();
    if (callback && !item.callbackMethodName.empty()) {
        if (callback->Get<Relic>() && item.callbackMethodName == "Proc" && !enemyList.empty()) {
            co_await eng::Seconds{kRelicProcWait};
            callback = item.callbackObject.Get();
        }
        if (callback) callback->Call(item.callbackMethodName);
    }

    // 8. Set up the resolution.
    const Slot itemTarget = item.targetRef ? SlotOf(item.targetCharacter) : Slot{};
    std::vector<Slot> rememberedRandom;
    bool targetHadGoop = false;
    int goopAmount = 0;
    if (Character* t = itemTarget.Get()) {
        if (CharacterBuffDebuff* goop = t->GetBuffDebuffFromType(BuffDebuffType::GOOP)) {
            targetHadGoop = true;
            goopAmount = goop->X;
        }
    }

    // 9. Card prologue. The item's own lines are read in place (nothing changes them); a card's
    // are taken as they stand now, since its live numbers may be rewritten while it resolves.
    std::vector<CardEffect> cardLines;
    const std::vector<CardEffect>* itemLines = &item.effects;
    PlayerManager* player = PlayerManager::instance;
    if (cardObject) {
        if (!cardObject->isDuplicate) {
            const bool inPlayerTurn = GameManager::instance && GameManager::instance->currentState == GameState::PLAYERTURN;
            const int cost = rules::CardCost::ToPay(cardObject->copyOfCard.manaCost);
            if (!inPlayerTurn || !rules::CardCost::CanPay(cardObject->copyOfCard.manaCost, player)) {
                lock.Release();
                cardObject->isPlayed = false;
                if (std::find(hand.begin(), hand.end(), cardObject) == hand.end()) hand.push_back(cardObject);
                cardObject->ChangeState(CardObject::State::INHAND);
                co_return;
            }
            player->TryUseMana(cost);
        }
        lastCardPlayedName = cardObject->card.name;
        if (cardObject->card.type == Card::Type::ATTACK && doubleUpUsed) doubleCast = true;
        Post(EventType::EARLYONCARDUSE, player);
        rules::NamedCards::BeforeCardEffects(*this, *cardObject, itemTarget.Get());
        cardLines = cardObject->copyOfCard.effects;
        itemLines = &cardLines;
    }
    const std::vector<CardEffect>& lines = *itemLines;

    // 10. The lines, or a named special effect when there are none.
    if (!lines.empty()) {
        std::vector<Slot> slots;  // one repetition's targets; its room serves every repetition
        for (size_t i = 0; i < lines.size(); ++i) {
            const CardEffect& line = lines[i];
            if (!ConditionHolds(line, targetHadGoop)) continue;
            if (i > 0) co_await eng::Seconds{kLineWait};
            const int repeats = line.GetRepeatCount();
            for (int r = 0; r < repeats; ++r) {
                if (r > 0 && line.effectType != Effect::DRAWCARD) co_await eng::Seconds{kLineWait};
                // The item's target as it stands now: an action (RECYCLE) may have moved it.
                TargetRules rules;
                rules.self = SlotOf(PlayerManager::instance);
                rules.picked = item.targetRef ? SlotOf(item.targetCharacter) : Slot{};
                ChooseTargets(line, enemyList, rules, rememberedRandom, slots);
                for (const Slot& slot : slots) {
                    co_await eng::Seconds{kSlotWait};
                    if (cardObject && !item.cardRef) break;  // the card vanished with its fight
                    ApplyLine(line, static_cast<int>(i), slot.Get(), item, targetHadGoop, goopAmount);
                }
            }
        }
    } else if (special == "Vitamins") {
        // Every status flagged as a debuff goes, whatever its number.
        if (player) {
            std::vector<CharacterBuffDebuff*> debuffs;
            for (CharacterBuffDebuff* s : player->buffDebuffs)
                if (s->isDebuff) debuffs.push_back(s);
            for (CharacterBuffDebuff* s : debuffs) player->RemoveBuffDebuff(s);
        }
    } else if (special == "JarofOoze") {
        if (player) player->ApplyBuffDebuff(BuffDebuffType::DEVOURERSLIME, 0);
    }

    // 11. Card epilogue.
    if (cardObject && item.cardRef) {
        Post(EventType::ONCARDUSE, player);
        switch (cardObject->card.type) {
            case Card::Type::ATTACK: Post(EventType::ONATTACKCARDUSE, player); break;
            case Card::Type::ABILITY: Post(EventType::ONABILITYCARDPLAYED, player); break;
            case Card::Type::PASSIVE: Post(EventType::ONPASSIVECARDUSE, cardObject); break;
            case Card::Type::HANDICAP: break;
        }
        rules::NamedCards::AfterCardEffects(*this, *cardObject);
        cardObject->card.isPlayed = true;
        if (cardObject->isDuplicate || cardObject->copyOfCard.type == Card::Type::PASSIVE)
            QueueCardRemoval(cardObject, QueueItemKind::DISCARDPASSIVE, "DiscardPassive");
        else if (cardObject->copyOfCard.deplete)
            QueueCardRemoval(cardObject, QueueItemKind::DEPLETE, "Deplete");
        else
            QueueCardRemoval(cardObject, QueueItemKind::DISCARD, "Discard");
        // Most cards cast once: the routine of the extra casts is made only when one is due.
        if (doubleCast || mirrorFormDoubleCast || necronomiconDoubleCast) co_await ExtraCasts(*cardObject, item);
    }

    // 12. A status that removes itself after its lines.
    if (item.removeBuffDebuff) {
        if (eng::Entity* cb = item.callbackObject.Get()) cb->Call("RemoveBuffDebuff");
    }
}

void BoardManager::ApplyLine(const CardEffect& line, int lineIndex, Character* target, EffectResolver& item,
                             bool targetHadGoop, int goopAmount) {
    PlayerManager* player = PlayerManager::instance;
    CardObject* cardObject = item.cardRef ? item.cardObject : nullptr;
    const bool isCard = cardObject != nullptr;
    // Card lines read the working copy, whose numbers the hand card keeps live.
    auto value = [&] { return line.GetValue(); };

    switch (line.effectType) {
        case Effect::DAMAGE: {
            if (!target) return;
            int amount = 0;
            if (isCard) amount = cardObject->GetEffectValue(lineIndex, target);
            else amount = line.PlainValue().value_or(0);
            if (amount == 0) return;
            const bool targetIsPlayer = target == player;
            if (!targetIsPlayer || line.targetType != Target::SELF) {
                target->TakeDamage(amount, player, isCard, true);
            } else if (player) {
                amount = rules::DamageTaken::SelfInflicted(*player, amount);
                if (amount > 0) player->LoseHealth(amount, player, false);
            }
            return;
        }
        case Effect::HEAL:
        case Effect::ARMOUR:
        case Effect::BUFFDEBUFF:
            if (!target) return;
            ApplyToCombatant(line, *target);
            if (line.effectType == Effect::BUFFDEBUFF) target->UpdateIntention();
            return;
        case Effect::DRAWCARD:
            DrawNewCard(line.cardDrawManaCost, line.cardDrawDeplete, line.cardDrawFading);
            return;
        case Effect::GAINMana:
            if (player) player->GainMana(value());
            return;
        case Effect::CUSTOM: {
            CustomEffectContext ctx{*this, item, cardObject, target, lineIndex, targetHadGoop, goopAmount};
            CustomEffects::Run(line.customId, ctx);
            return;
        }
        case Effect::COMMAND:
            Post(EventType::ONCOMMAND);
            return;
        case Effect::ABSORB:
            if (player) player->Absorb();
            return;
        case Effect::DISCARD: {
            if (hand.size() < 2) return;
            for (;;) {
                const int index = RandomManager::Get().Range(0, static_cast<int>(hand.size()), RandomManager::RandomType::DrawCard);
                CardObject* pick = hand[static_cast<size_t>(index)];
                if (pick == cardObject) continue;
                eng::LogInfo("{}", pick->card.name);
                pick->Discard();
                return;
            }
        }
        case Effect::DEPLETERANDOM:
            DepleteRandomCardFromHand(cardObject);
            return;
        case Effect::DEPLETEALL:
            DepleteAllCardsInHand(cardObject);
            return;
    }
}

eng::Routine BoardManager::ExtraCasts(CardObject& source, EffectResolver& item) {
    eng::EntityRef sourceRef(&source.GetEntity());
    for (;;) {
        if (doubleCast) {
            doubleUpUsed = false;
            if (mirrorFormDoubleCast) mirrorFormDoubleCast = false;  // doubleCast stays for the next pass
            else doubleCast = false;
        } else if (mirrorFormDoubleCast) {
            mirrorFormDoubleCast = false;
            doubleUpUsed = false;
        } else if (necronomiconDoubleCast) {
            necronomiconDoubleCast = false;
            doubleUpUsed = false;
        } else {
            co_return;
        }
        if (!sourceRef) co_return;

        CardObject* duplicate = CreateCardObjectFromCardToPlay(source.card);
        if (!duplicate) co_return;
        // A duplicate from the start: during the wait it must not pass for the card itself.
        duplicate->isDuplicate = true;
        duplicate->blockPlayerInput = true;
        eng::EntityRef dupRef(&duplicate->GetEntity());
        co_await eng::Seconds{kExtraCastWait};
        if (!dupRef || !sourceRef) co_return;

        duplicate->ChangeState(CardObject::State::READYTOPLAY);
        duplicate->copyOfCard.effects = source.card.effects;
        for (size_t i = 0; i < duplicate->copyOfCard.effects.size() && i < source.card.effects.size(); ++i)
            duplicate->copyOfCard.effects[i].value = std::to_string(source.card.effects[i].GetValue());
        duplicate->copyOfCard.manaCost = "0";

        Enemy* chosen = PickReplayTarget(enemyList, item.targetRef ? item.targetCharacter : nullptr);
        if (!chosen) {
            // No one left to hit: the duplicate leaves unused.
            duplicate->DiscardPassive();
            continue;
        }
        item.targetCharacter = chosen;
        item.targetRef = eng::EntityRef(&chosen->GetEntity());
        co_await eng::Seconds{kExtraCastAimWait};
        if (!dupRef) co_return;
        ResolveEffects({}, {.target = item.targetRef ? item.targetCharacter : nullptr, .card = duplicate});
    }
}
