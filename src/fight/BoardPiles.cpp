// The board's side of the card piles: drawing into the hand (from the draw pile, a random class
// card of a kind, a given card), cards the system makes by itself, the deal at the start of a
// turn and the discard at its end, the per-frame hand upkeep, aiming, the held card and its
// keyword panels. The hand holds at most four laid-out cards.
#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/QueueLock.h"
#include "core/RandomManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/FightCues.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/PlayerRelics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using RT = RandomManager::RandomType;

constexpr const char* kCardScene = "BoardScene";
constexpr const char* kCardInfoRoutine = "ShowCardInfo";
constexpr float kCardInfoDelay = 0.3f;
constexpr float kDealInterval = 0.1f;


// The fly-to-discard motion of a card made by an enemy move.
constexpr float kNewCardStartScale = 0.1f;
constexpr float kNewCardEndScale = 1.35f;
constexpr float kNewCardScaleRate = 6.0f;
constexpr float kNewCardMoveRate = 3.0f;
constexpr float kNewCardArrivedWithin = 10.0f;
constexpr float kNewCardRestSeconds = 0.5f;

Card::Class RunClass() {
    if (const PlayerManager* player = PlayerManager::instance) return player->playerClass;
    return Card::Class::SLIME;
}

std::string Text(const std::string& key) { return LanguageManager::instance ? LanguageManager::instance->Text(key) : key; }

// A new card entity at the origin of container `into`, which stands at `containerAt` (a view,
// if there is one, draws it).
CardObject& NewCardObject(const std::string& name, CardObject::Container into, eng::Vec2 containerAt) {
    eng::Entity& entity = eng::E().world.Create(name, kCardScene);
    CardObject& cardObject = entity.Add<CardObject>();
    cardObject.EnterContainer(into);
    cardObject.motion.origin = containerAt;
    cardObject.motion.place.Set({});
    return cardObject;
}

void FillPanel(BoardManager::InfoPanel& panel, const std::string& keyword) {
    const std::string lower = LanguageManager::ToLowerInvariant(keyword);
    panel.title = LanguageManager::Format(Text(lower + ".name"));
    const std::string description = Text(lower + ".keyworddescription");
    panel.text = LanguageManager::instance ? LanguageManager::instance->GetTextFromString(description, 0) : description;
    panel.visible = true;
}

eng::Routine ShowCardInfoAfterDelay(BoardManager* board, eng::EntityRef cardRef, std::vector<std::string> keywords) {
    co_await eng::Seconds{kCardInfoDelay};
    eng::Entity* entity = cardRef.Get();
    CardObject* held = entity ? entity->Get<CardObject>() : nullptr;
    if (!held || held->currentState != CardObject::State::SELECTED || keywords.empty()) co_return;
    FillPanel(board->cardInfoPanels[0], keywords[0]);
    if (keywords.size() >= 2) {
        FillPanel(board->cardInfoPanels[1], keywords[1]);
    } else {
        // One keyword: the second panel explains the first keyword its own explanation names.
        const std::string own = Text(LanguageManager::ToLowerInvariant(keywords[0]) + ".keyworddescription");
        const std::vector<std::string> inner = LanguageManager::KeywordFinfer(own);
        if (!inner.empty()) FillPanel(board->cardInfoPanels[1], inner[0]);
    }
}

// One frame's step of a new card on its way: it grows and moves a share of what is left.
struct Flight {
    eng::Vec2 position;
    eng::Vec2 scale;
};

void FlyStep(Flight& f, eng::Vec2 target, float dt) {
    const float scaleStep = std::min(1.0f, kNewCardScaleRate * dt);
    const float moveStep = std::min(1.0f, kNewCardMoveRate * dt);
    const float s = f.scale.x + (kNewCardEndScale - f.scale.x) * scaleStep;
    f.scale = {s, s};
    f.position = f.position + (target - f.position) * moveStep;
}

bool Arrived(const Flight& f, eng::Vec2 target) { return std::fabs(f.position.y - target.y) < kNewCardArrivedWithin; }

eng::Routine FlyToDiscard(eng::EntityRef cardRef, eng::Vec2 target) {
    QueueLock lock;
    // A step a frame, this frame first, until it has arrived: a timer of as many ticks as the
    // further frames take, the card shown on its way.
    if (const float dt = eng::E().clock.OneTickDeltaTime(); dt > 0.0f && cardRef.Get()) {
        const CardMotion& start = cardRef.Get()->Get<CardObject>()->motion;
        std::vector<Flight> path;  // where each step leaves the card
        for (Flight f{start.place.Shown(), start.scale.Shown()};;) {
            FlyStep(f, target, dt);
            path.push_back(f);
            if (Arrived(f, target)) break;
        }
        // What the view shows on the frames that run; no rule reads the card on its way.
        auto show = [cardRef, &path](int64_t elapsed) {
            if (eng::Entity* e = cardRef.Get()) {
                const Flight& f = path[std::min(path.size() - 1, static_cast<size_t>(elapsed))];
                CardMotion& motion = e->Get<CardObject>()->motion;
                motion.place.Set(f.position);
                motion.scale.Set(f.scale);
            }
        };
        co_await eng::AnimateFor(static_cast<int64_t>(path.size()) - 1, show);
        show(static_cast<int64_t>(path.size()) - 1);
        co_await eng::Seconds{kNewCardRestSeconds};
        if (eng::Entity* entity = cardRef.Get())
            if (CardObject* cardObject = entity->Get<CardObject>()) cardObject->Discard();
        co_return;
    }
    for (;;) {  // a paused clock: frame by frame, until it runs again
        eng::Entity* entity = cardRef.Get();
        if (!entity) co_return;
        CardMotion& motion = entity->Get<CardObject>()->motion;
        Flight f{motion.place.Shown(), motion.scale.Shown()};
        FlyStep(f, target, eng::E().clock.deltaTime);
        motion.place.Set(f.position);
        motion.scale.Set(f.scale);
        if (Arrived(f, target)) break;
        co_await eng::NextFrame{};
    }
    co_await eng::Seconds{kNewCardRestSeconds};
    if (eng::Entity* entity = cardRef.Get())
        if (CardObject* cardObject = entity->Get<CardObject>()) cardObject->Discard();
}

}  // namespace

// ---- the hand's slots ---------------------------------------------------------------------

void BoardManager::LayOut(CardObject* card, int slot) {
    std::erase(laidOut, card);
    if (slot < 0) slot = static_cast<int>(laidOut.size());
    slot = std::clamp(slot, 0, static_cast<int>(laidOut.size()));
    laidOut.insert(laidOut.begin() + slot, card);
}

void BoardManager::TakeOutOfHandArea(CardObject* card) { std::erase(laidOut, card); }

int BoardManager::HandSlotOf(const CardObject* card) const {
    const auto it = std::find(laidOut.begin(), laidOut.end(), card);
    return it == laidOut.end() ? -1 : static_cast<int>(it - laidOut.begin());
}

bool BoardManager::AnythingMoving() {
    const GameManager* turns = GameManager::instance;
    return CardObject::AnyMoving() || (turns && turns->ButtonSliding());
}

CardObject* BoardManager::HandCardAt(eng::Vec2 at) const {
    for (auto it = laidOut.rbegin(); it != laidOut.rend(); ++it) {
        CardObject* card = *it;
        if (card->currentState != CardObject::State::INHAND) continue;  // only a card in hand takes a press
        if (HandCardCovers(*card, at)) return card;
    }
    return nullptr;
}

bool BoardManager::HandCardCovers(const CardObject& card, eng::Vec2 at) {
    const CardMotion& m = card.motion;
    const eng::Vec2 scale = m.scale.Shown();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    // The point in the card's own space, worked out as the screen does for its objects.
    const eng::Vec2 d = (at - m.origin) - m.place.Shown();
    const eng::Vec2 local{d.x / scale.x, d.y / scale.y};
    return std::fabs(local.x) <= FightLayout::kCardWidth * 0.5f && std::fabs(local.y) <= FightLayout::kCardHeight * 0.5f;
}

// ---- drawing ------------------------------------------------------------------------------

namespace {
// Shared by the four draws: a new card on the draw pile spot, in the hand list, sent to the hand.
// `write` puts the printed card into the new object's `card`, so that a card drawn from the pile
// is moved there once and a given card copied there once.
template <class Write>
CardObject* PutIntoHand(BoardManager& board, const std::string& name, Write&& write, const std::string& customManaCost,
                        bool customDeplete, bool customFading, bool playSound) {
    if (playSound) fightcues::Post(fightcues::Cue::DRAWCARDSOUND);
    CardObject& cardObject = NewCardObject(name, CardObject::Container::HAND, FightLayout::kHandArea);
    board.LayOut(&cardObject, -1);
    board.hand.push_back(&cardObject);
    write(cardObject.card);
    cardObject.InitializeWrittenCard(customManaCost, customDeplete, customFading);
    cardObject.PlaceOnDrawPile();
    cardObject.SendToHand();
    return &cardObject;
}

CardObject* PutCopyIntoHand(BoardManager& board, const Card& card, const std::string& customManaCost, bool customDeplete,
                            bool customFading, bool playSound) {
    return PutIntoHand(
        board, card.name, [&card](Card& into) { into = card; }, customManaCost, customDeplete, customFading, playSound);
}

// A uniform pick among the candidates on the Combat stream, into the hand with deplete set.
void DrawRandomCandidate(BoardManager& board, const std::vector<const Card*>& candidates,
                         const std::string& customManaCost) {
    if (candidates.empty()) return;
    const int index = RandomManager::Get().Range(0, static_cast<int>(candidates.size()), RT::Combat);
    PutCopyIntoHand(board, *candidates[static_cast<size_t>(index)], customManaCost, true, false, true);
}
}  // namespace

void BoardManager::DrawNewCard(const std::string& customManaCost, bool customDeplete, bool customFading) {
    const std::optional<size_t> index = DeckManager::PickFromLibrary();
    if (!index) return;
    // Out of the pile before the card is set up: what it sets off sees the pile without it.
    const auto take = [at = *index](Card& into) { DeckManager::TakeFromLibrary(at, into); };
    PutIntoHand(*this, DeckManager::Library()[*index].name, take, customManaCost, customDeplete, customFading, true);
}

void BoardManager::DrawNewCardByType(const std::string& customManaCost, CardEffect::EffectType type,
                                     const std::string& customId) {
    eng::LogInfo("size:{}", hand.size());
    const Card::Class runClass = RunClass();
    std::vector<const Card*> candidates;
    for (const Card& card : DeckManager::ClassCards()) {
        if (card.cardClass != runClass) continue;
        // A card is listed once per matching line.
        for (const CardEffect& line : card.effects) {
            if (type == CardEffect::EffectType::DAMAGE && line.effectType == CardEffect::EffectType::DAMAGE &&
                line.targetType != CardEffect::TargetType::SELF)
                candidates.push_back(&card);
            else if (type == CardEffect::EffectType::CUSTOM && line.effectType == CardEffect::EffectType::CUSTOM &&
                     line.customId == customId)
                candidates.push_back(&card);
        }
    }
    DrawRandomCandidate(*this, candidates, customManaCost);
}

void BoardManager::DrawNewDepleteCard(const std::string& customManaCost) {
    const Card::Class runClass = RunClass();
    std::vector<const Card*> candidates;
    for (const Card& card : DeckManager::ClassCards())
        if (card.cardClass == runClass && card.deplete) candidates.push_back(&card);
    DrawRandomCandidate(*this, candidates, customManaCost);
}

CardObject* BoardManager::DrawCardFromMainDeck(const Card& card, const std::string& customEnergyCost, bool customDeplete,
                                               bool customFading) {
    return PutCopyIntoHand(*this, card, customEnergyCost, customDeplete, customFading, false);
}

CardObject* BoardManager::CreateCardObjectFromCardToPlay(const Card& card) {
    CardObject& cardObject = NewCardObject(card.name, CardObject::Container::PLAYED, FightLayout::kPlayedCardSpot);
    cardObject.Initialize(card, "0", true, false);
    // At the left edge of the screen, half way up.
    const eng::Vec2 at{cardObject.cardWidth * 0.5f, FightLayout::kCanvas.y * 0.5f};
    cardObject.motion.SetCanvasPosition(at);
    return &cardObject;
}

CardObject* BoardManager::CreateNewCard(const Card& card) {
    CardObject& cardObject = NewCardObject(card.name, CardObject::Container::PLAYED, FightLayout::kPlayedCardSpot);
    cardObject.motion.scale.Set({kNewCardStartScale, kNewCardStartScale});
    cardObject.Initialize(card, "-1", false, false);
    return &cardObject;
}

void BoardManager::CreateNewCardAndShuffleToDiscard(const Card& card, int count, int index) {
    CardObject* cardObject = CreateNewCard(card);
    // Several new cards land side by side, above the middle of the screen.
    const eng::Vec2 target{static_cast<float>(index) * 300.0f - static_cast<float>(count) * 150.0f + 150.0f, -440.0f};
    eng::Entity& entity = cardObject->GetEntity();
    eng::E().StartRoutine(entity, FlyToDiscard(eng::EntityRef(&entity), target), "FlyToDiscard");
}

// ---- the hand -----------------------------------------------------------------------------

void BoardManager::RemoveCardFromHand(CardObject* card) {
    const auto it = std::find(hand.begin(), hand.end(), card);
    if (it != hand.end()) hand.erase(it);
}

void BoardManager::UpdateHandParameters() {
    // Refreshing a card's numbers leaves the hand as it is, so it is read in place.
    for (CardObject* c : hand)
        if (c) c->UpdateCardEffectParameter();
}

void BoardManager::RandomizeCardCostsAtHand() {
    const std::vector<CardObject*> cards = hand;
    for (CardObject* c : cards)
        if (c && c->copyOfCard.manaCost != "X") c->RandomizeEnergyCost();
}

void BoardManager::DepleteRandomCardFromHand(CardObject* cardObject) {
    if (hand.size() < 2) return;
    for (;;) {
        const int index = RandomManager::Get().Range(0, static_cast<int>(hand.size()), RT::DrawCard);
        CardObject* pick = hand[static_cast<size_t>(index)];
        if (pick == cardObject) continue;
        pick->Deplete();
        return;
    }
}

void BoardManager::DepleteAllCardsInHand(CardObject* except) {
    std::vector<CardObject*> cards;
    for (CardObject* c : hand)
        if (c && c != except) cards.push_back(c);
    for (CardObject* c : cards) c->Deplete();
}

bool BoardManager::CheckIfAnyCardIsPlayable() {
    // Asking a card whether it can be played changes nothing, so the hand is read in place.
    for (CardObject* c : hand) {
        if (!c) continue;
        if (c->currentState == CardObject::State::INQUEUE || c->currentState == CardObject::State::INQUEUEPLAYED)
            return true;
        if (c->CanBePlayed(false)) return true;
    }
    return false;
}

bool BoardManager::HandNeedsUpkeep() const {
    if (currentState != BoardState::WAITING) return false;  // the cheapest question first
    if (GameManager::instance && !firstDealDone) return false;
    if (GameManager::instance && GameManager::instance->currentState == GameState::ENDOFCOMBAT) return false;
    const size_t limit = static_cast<size_t>(CardObject::kHandLimit);
    // Short of cards, it draws (when there is one to draw); over the limit, it lets one go.
    if (hand.size() < limit) return !DeckManager::Library().empty() || !DeckManager::DiscardPile().empty();
    return hand.size() > limit;
}

void BoardManager::HandUpkeep() {
    // The board is idle before the fight's first deal too; topping the hand up then would deal
    // the first hand outside the deal (and the deal would find nothing left to draw).
    if (GameManager::instance && !firstDealDone) return;
    // Once the fight is won the hand is left as it is: a draw then would move the Loot stream,
    // and the rewards would depend on the last hand and piles instead of the seed alone.
    if (GameManager::instance && GameManager::instance->currentState == GameState::ENDOFCOMBAT) return;
    if (currentState == BoardState::WAITING && hand.size() < static_cast<size_t>(CardObject::kHandLimit))
        DrawNewCard("-1");
    if (currentState == BoardState::WAITING && hand.size() > static_cast<size_t>(CardObject::kHandLimit)) {
        CardObject* extra = hand[static_cast<size_t>(CardObject::kHandLimit)];
        extra->Discard();
        // A card that is already leaving must not stay in the list.
        RemoveCardFromHand(extra);
    }
}

// ---- deal and discard ---------------------------------------------------------------------

eng::Routine BoardManager::DrawCards() {
    QueueLock lock;
    const int handSize = static_cast<int>(hand.size());
    const int piles = static_cast<int>(DeckManager::Library().size() + DeckManager::DiscardPile().size());
    const int count = std::min(std::max(0, CardObject::kHandLimit - handSize), piles - handSize);
    for (int i = 0; i < count; ++i) {
        if (i > 0) co_await eng::Seconds{kDealInterval};
        DrawNewCard("-1");
    }
    firstDealDone = true;
    ChangeState(BoardState::WAITING);
    if (GameManager::instance) GameManager::instance->ChangeState(GameState::PLAYERTURN);
    UpdateHandParameters();
}

eng::Routine BoardManager::DiscardCards() {
    QueueLock lock;
    // With HERMESBOOTS the whole hand, fading cards included, stays for the next turn.
    const bool keepHand = PlayerRelics::PlayerHas(RelicType::HERMESBOOTS);
    if (!keepHand) {
        while (!hand.empty()) {
            CardObject* first = hand.front();
            if (first && first->copyOfCard.fading) {
                --FightSession::Current().currentHandSize;
                first->Deplete();
            } else if (first) {
                first->Discard();
            }
            RemoveCardFromHand(first);  // a card that was already leaving
            co_await eng::NextFrame{};
        }
    }
    doubleUpUsed = false;
    ChangeState(BoardState::ENEMYTURN);
    if (GameManager::instance) GameManager::instance->ChangeState(GameState::STARTOFENEMYTURN);
}

// ---- aiming and the held card -------------------------------------------------------------

Enemy* BoardManager::EnemyNearestPointer() const {
    const float pointerX = eng::E().input.PointerPosition().x;
    Enemy* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (Enemy* enemy : enemyList) {
        if (!enemy || enemy->isDead) continue;
        const float distance = std::fabs(enemy->slot.centre.x - pointerX);
        if (!nearest || distance < nearestDistance) {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void BoardManager::UpdateTarget(bool showOutline) {
    Enemy* nearest = EnemyNearestPointer();
    if (!nearest || nearest == hoveredCharacter) return;
    nearest->ActivateHighlight(showOutline);
    hoveredCharacter = nearest;
    CardObject::WakeAll();  // each card follows the aimed enemy
}

void BoardManager::ResetTarget() {
    if (!hoveredCharacter) return;
    // Only an enemy that still exists can take its highlight off.
    const auto& living = Character::AllCharacters();
    if (std::find(living.begin(), living.end(), static_cast<Character*>(hoveredCharacter)) != living.end())
        hoveredCharacter->DeActivateHighlight();
    hoveredCharacter = nullptr;
    CardObject::WakeAll();
}

void BoardManager::UpdateSelectedCard(CardObject* card) {
    CardObject* previous = selectedCard;
    if (previous && previous != card) {
        using S = CardObject::State;
        const S s = previous->currentState;
        if (s != S::SELECTED && s != S::INDISCARDPILE && s != S::INQUEUE && s != S::INQUEUEPLAYED)
            previous->ChangeState(S::INHAND);
    }
    selectedCard = card;
}

void BoardManager::ShowCardInfoWithDelay(CardObject* card, std::vector<std::string> keywords) {
    auto& engine = eng::E();
    engine.routines.StopNamed(GetEntity().Id(), kCardInfoRoutine);
    if (!card) return;
    engine.StartRoutine(GetEntity(), ShowCardInfoAfterDelay(this, eng::EntityRef(&card->GetEntity()), std::move(keywords)),
                        kCardInfoRoutine);
}

void BoardManager::HideCardInfo() {
    eng::E().routines.StopNamed(GetEntity().Id(), kCardInfoRoutine);
    for (InfoPanel& panel : cardInfoPanels) panel = InfoPanel{};
}
