// A hand card: its live numbers, its state machine and movements, the per-frame input handling,
// playability, the working cost and the per-card cost reducers.
#include "fight/CardObject.h"

#include "content/LanguageManager.h"
#include "core/GameSession.h"
#include "core/ObserverManager.h"
#include "core/QueueLock.h"
#include "core/RandomManager.h"
#include "core/SaveLoadManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SpareRoom.h"
#include "fight/BoardManager.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/DeckManager.h"
#include "fight/Enemy.h"
#include "fight/FightSession.h"
#include "fight/GameManager.h"
#include "fight/PlayerManager.h"
#include "fight/rules/Armour.h"
#include "fight/rules/CardCost.h"
#include "fight/rules/DamageDealt.h"
#include "fight/rules/NamedCards.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <utility>
#include <optional>
#include <span>

namespace {

using ET = ObserverManager::EventType;
using S = CardObject::State;

constexpr float kDestroyBelowScale = 0.05f;
constexpr float kFadePerSecond = 2.0f;
constexpr float kSpinSeconds = 0.1f;
constexpr eng::Vec2 kDiscardContainerAt{0.0f, 0.0f};  // the board's origin

constexpr const char* kDelayedRefreshRoutine = "DelayedRefresh";  // short enough to need no heap
constexpr const char* kFadeRoutine = "FadeOut";

std::string Text(const std::string& key) { return LanguageManager::instance ? LanguageManager::instance->Text(key) : key; }

bool Has(const Character* c, BuffDebuffType type) { return c && c->HasBuffDebuff(type); }

// The character still exists (a pointer kept across frames may outlive its enemy).
bool AmongTheLiving(const Character* c) {
    const auto& all = Character::AllCharacters();
    return std::find(all.begin(), all.end(), c) != all.end();
}
// Mostly asked of no one (no enemy aimed at): that answer needs no call.
[[gnu::always_inline]] inline bool Exists(const Character* c) { return c && AmongTheLiving(c); }

// The cards laid out in the hand's slots.
int LaidOutCount(const BoardManager* board = BoardManager::instance) {
    return board ? static_cast<int>(board->laidOut.size()) : 0;
}

// A line's number written as its text; mostly it is the number the text holds already, and the
// text is left as it is.
void WriteNumber(std::string& text, int number) {
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    const auto length = static_cast<size_t>(written.ptr - digits);
    if (text.size() == length) {
        size_t same = 0;
        while (same < length && text[same] == digits[same]) ++same;
        if (same == length) return;
    }
    text.assign(digits, length);
}

// The keys a hand card's live numbers follow: the player's number statuses, then every card
// played. The same for every card of a fight, so they are written once per player.
const std::array<ObserverManager::EventKey, 5>& RefreshKeys(int playerId) {
    struct Written {
        int playerId;
        std::array<ObserverManager::EventKey, 5> keys;
    };
    thread_local std::optional<Written> written;
    if (!written || written->playerId != playerId) {
        const auto status = [playerId](BuffDebuffType t) {
            return ObserverManager::Key(ET::ONBUFFDEBUFFUPDATED, playerId, BuffDebuffTypeName(t));
        };
        written = Written{playerId,
                          {status(BuffDebuffType::FRAGILE), status(BuffDebuffType::TOUGHNESS), status(BuffDebuffType::WEAK),
                           status(BuffDebuffType::POWER), ObserverManager::Key(ET::ONCARDUSE)}};
    }
    return written->keys;
}

// The working copies of the cards gone, kept on their thread: a new card's working copy is
// copied into one of them and so reuses its room (texts and lines) instead of the heap's.
class SpareCopies {
public:
    static void Keep(Card&& copy) {
        if (std::vector<Card>* spare = Kept(); spare && spare->size() < kMost) spare->push_back(std::move(copy));
    }
    // `into` gets the room of a copy kept, if there is one (its contents are to be overwritten).
    static void Lend(Card& into) {
        if (std::vector<Card>* spare = Kept(); spare && !spare->empty()) {
            into = std::move(spare->back());
            spare->pop_back();
        }
    }
private:
    static constexpr size_t kMost = 16;  // more than a fight's cards at once
    static std::vector<Card>* Kept() {
        thread_local bool gone = false;  // trivially destroyed: still readable at the end
        struct Copies {
            std::vector<Card> cards;
            bool& gone;
            explicit Copies(bool& g) : gone(g) { cards.reserve(kMost); }
            ~Copies() { gone = true; }
        };
        if (gone) return nullptr;
        thread_local Copies copies(gone);
        return &copies.cards;
    }
};

void RelayHand() {
    BoardManager* board = BoardManager::instance;
    if (!board) return;
    // A snapshot, so that a card moved meanwhile cannot upset the walk. The hand lays out at
    // most a few cards: a fixed array holds them without the heap; a longer list is copied.
    constexpr size_t kFew = 8;
    const std::vector<CardObject*>& laidOut = board->laidOut;
    // Moving a card does not change the list, so each card's slot is its place in it.
    if (laidOut.size() > kFew) {
        const std::vector<CardObject*> cards = laidOut;
        for (size_t i = 0; i < cards.size(); ++i) cards[i]->UpdateHandPosition(static_cast<int>(i));
        return;
    }
    std::array<CardObject*, kFew> cards{};
    const size_t count = laidOut.size();
    std::copy(laidOut.begin(), laidOut.end(), cards.begin());
    for (size_t i = 0; i < count; ++i) cards[i]->UpdateHandPosition(static_cast<int>(i));
}

}  // namespace

CardObject::CardObject() {
    if (FightSession* fight = FightSession::Find()) fight->cards.push_back(this);
}
CardObject::~CardObject() {
    if (FightSession* fight = FightSession::Find()) std::erase(fight->cards, this);
    SpareCopies::Keep(std::move(copyOfCard));
}

void* CardObject::operator new(size_t size) { return eng::SpareRoom<sizeof(CardObject)>::Take(size); }
void CardObject::operator delete(void* room, size_t size) { eng::SpareRoom<sizeof(CardObject)>::Give(room, size); }

const std::vector<CardObject*>& CardObject::AllCards() {
    static const std::vector<CardObject*> none;
    const FightSession* fight = FightSession::Find();
    return fight ? fight->cards : none;
}

const eng::HandlerTable& CardObject::Handlers() const {
    static const eng::HandlerTable table =
        eng::HandlerTable::Of<CardObject>()
            .On<&CardObject::DelayedUpdateCardEffectParameter>("DelayedUpdateCardEffectParameter")
            .On<&CardObject::OnArmorGained>("OnArmorGained")
            .On<&CardObject::OnHPDamageTaken>("OnHPDamageTaken")
            .On<&CardObject::OnAttackCardUsed>("OnAttackCardUsed")
            .On<&CardObject::OnHpDamageGiven>("OnHpDamageGiven")
            .On<&CardObject::OnEnemyDeath>("OnEnemyDeath");
    return table;
}

// ---- set-up -------------------------------------------------------------------------------

void CardObject::Initialize(const Card& definition, const std::string& customManaCost, bool customDeplete,
                            bool customFading) {
    (void)customFading;  // accepted, has no effect
    card = definition;
    SetUpFromCard(customManaCost, customDeplete);
}

void CardObject::InitializeWrittenCard(const std::string& customManaCost, bool customDeplete, bool customFading) {
    (void)customFading;  // accepted, has no effect
    SetUpFromCard(customManaCost, customDeplete);
}

void CardObject::SetUpFromCard(const std::string& customManaCost, bool customDeplete) {
    isPlayed = false;
    isBeingDestroyed = false;
    hasPlayRule_ = rules::NamedCards::HasPlayRule(card.name);
    slamLine_ = isSlamCard();
    goopLine_ = std::any_of(card.effects.begin(), card.effects.end(),
                            [](const CardEffect& line) { return line.hasCondition && line.condition == "goop"; });
    plainPrintedKnown_ = 0;
    for (size_t i = 0; i < card.effects.size() && i < kPlainLinesKept; ++i) {
        if (const std::optional<int> plain = card.effects[i].PlainValue()) {
            plainPrinted_[i] = *plain;
            plainPrintedKnown_ |= 1u << i;
        }
    }

    cardWidth = kCardWidth * motion.scale.Shown().x;
    cardHeight = kCardHeight * motion.scale.Shown().x;
    originalScale = motion.scale.Shown();

    // Level badge.
    levelBadge = -1;
    if (card.type != Card::Type::HANDICAP) {
        if (const auto& hook = FightSession::Current().hooks.isAtMaxLevel; hook && hook(card)) levelBadge = 3;
        else if (card.level >= 5) levelBadge = 3;
        else if (card.level >= 2) levelBadge = card.level - 2;
    }

    // The working copy.
    initialRotation = 0.0f;
    SpareCopies::Lend(copyOfCard);
    copyOfCard = card;  // copied into the room lent, when there is one
    if (customDeplete) copyOfCard.deplete = true;
    if (copyOfCard.fading) copyOfCard.description += "\n[Fading]";
    if (copyOfCard.deplete) copyOfCard.description += "\n[Deplete]";
    if (copyOfCard.unPlayable) copyOfCard.description += "\n[Unplayable]";
    if (customManaCost != "-1") copyOfCard.manaCost = customManaCost;
    // The working lines' numbers are written by UpdateCardEffectParameter below.

    FollowRefreshKeys();

    UpdateWorkingCost();
    UpdateCardEffectParameter();

    // Cards whose cost falls with what happened this fight, and "Drain".
    rules::NamedCards::OnCardCreated(*this);
}

// ---- state machine ------------------------------------------------------------------------

void CardObject::ChangeState(State newState) {
    const State previous = currentState;
    BoardManager* board = BoardManager::instance;
    PlayerManager* player = PlayerManager::instance;

    if (previous == S::SELECTED && newState != S::SELECTED) {
        if (board) board->HideCardInfo();
        if (player) player->HideCardError();
    }
    if (newState != S::SELECTED && newState != S::READYTOPLAY && board && board->selectedCard == this)
        board->selectedCard = nullptr;
    isConditionGlowOn = false;

    switch (newState) {
        case S::WAITING:
        case S::INQUEUE:
            break;
        case S::INDECK:
            if (board) motion.SetCanvasPosition(FightLayout::kDrawPile);
            break;
        case S::INHAND: {
            if (board) {
                EnterContainer(Container::HAND);
                motion.MoveInto(FightLayout::kHandArea);
                board->LayOut(this, previous == S::SELECTED ? originalSiblingIndex : -1);
            }
            ChangeHandSize(+1);
            MoveInHandSpace({FightLayout::HandSlotX(Slot(), FightSession::Current().currentHandSize, cardWidth), 0.0f},
                            originalScale);
            // Stop any spin, and come back fully visible (a refused card may have started to fade).
            motion.turn.Snap({0.0f, 0.0f});
            if (motion.alpha.Shown().x < 1.0f) motion.alpha.Go({1.0f, 0.0f}, kMoveSeconds, eng::Ease::OutQuad);
            break;
        }
        case S::SELECTED: {
            if (previous == S::INHAND) originalSiblingIndex = Slot();
            if (board) {
                EnterContainer(Container::PLAYED);
                motion.MoveInto(FightLayout::kPlayedCardSpot);
                board->TakeOutOfHandArea(this);
            }
            if (previous == S::INHAND) ChangeHandSize(-1);
            if (board) {
                board->UpdateSelectedCard(this);
                std::vector<std::string> keywords = LanguageManager::KeywordFinfer(card.description);
                if (copyOfCard.deplete) keywords.emplace_back("DEPLETE");
                if (copyOfCard.fading) keywords.emplace_back("FADING");
                if (copyOfCard.unPlayable) keywords.emplace_back("UNPLAYABLE");
                // One panel per keyword.
                std::vector<std::string> distinct;
                for (const std::string& k : keywords) {
                    const std::string lower = LanguageManager::ToLowerInvariant(k);
                    const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const std::string& d) {
                        return LanguageManager::ToLowerInvariant(d) == lower;
                    });
                    if (!seen) distinct.push_back(k);
                }
                board->ShowCardInfoWithDelay(this, std::move(distinct));
            }
            MoveInHandSpace(FightLayout::kReadPosition, originalScale * ENLARGE_MULTIPLIER);
            break;
        }
        case S::READYTOPLAY: {
            MoveInHandSpace(FightLayout::PlayPosition(cardWidth, cardHeight), motion.scale.Shown());
            break;
        }
        case S::INDISCARDPILE:
            ObserverManager::GetInstance().PostMessage(ET::ONCARDDISCARD);
            DeckManager::DiscardCard(card);
            if (board) {
                EnterContainer(Container::DISCARD);
                motion.MoveInto(kDiscardContainerAt);
                board->TakeOutOfHandArea(this);
            }
            FlyToDiscardSpot();
            // Only in the pile does the card go once it has shrunk (a played card that flies
            // there first flies again from where it is when it enters the pile).
            WakeWhenShrunk();
            // Only a card that was laid out leaves room in the hand.
            if (previous == S::INHAND) ChangeHandSize(-1);
            break;
        case S::INQUEUEPLAYED:
            if (copyOfCard.deplete) motion.alpha.Go({0.0f, 0.0f}, 1.0f / kFadePerSecond, eng::Ease::Linear);
            else FlyToDiscardSpot();
            break;
    }

    currentState = newState;
    Wake();  // the new state may give it work
    UpdateCardEffectParameter();
}

void CardObject::PlaceOnDrawPile() {
    // All ChangeState(INDECK) does for a card never laid out, held or aimed; the numbers it
    // would work out again are those Initialize just did: nothing they read has changed since
    // (only a cost may have), and neither the new state nor the one before reads an aimed enemy.
    BoardManager* board = BoardManager::instance;
    if (board && board->selectedCard == this) board->selectedCard = nullptr;
    isConditionGlowOn = false;
    if (board) motion.SetCanvasPosition(FightLayout::kDrawPile);
    currentState = S::INDECK;
}

void CardObject::EnterContainer(Container into) {
    container = into;
    if (BoardManager* board = BoardManager::instance) containerEntry = ++board->containerEntries;
}

void CardObject::ChangeHandSize(int amount) {
    FightSession::Current().currentHandSize = std::min(FightSession::Current().currentHandSize + amount, kHandLimit);
    RelayHand();
}

void CardObject::PressedOn() {
    if (currentState == S::INHAND) ChangeState(S::SELECTED);
}

void CardObject::UpdateHandPosition() {
    if (currentState == S::INHAND) UpdateHandPosition(Slot());
}

void CardObject::UpdateHandPosition(int slot) {
    if (currentState != S::INHAND) return;
    MoveInHandSpace({FightLayout::HandSlotX(slot, FightSession::Current().currentHandSize, cardWidth), 0.0f},
                    originalScale);
}

int CardObject::Slot() const {
    const BoardManager* board = BoardManager::instance;
    return board ? std::max(0, board->HandSlotOf(this)) : 0;
}

void CardObject::MoveInHandSpace(eng::Vec2 handLocal, eng::Vec2 scale) {
    // Without a board the card has no container: its place is its canvas position (y down).
    const eng::Vec2 place = BoardManager::instance ? FightLayout::HandToCanvas(handLocal) - motion.origin
                                                   : eng::Vec2{handLocal.x, -handLocal.y};
    motion.place.Go(place, kMoveSeconds, eng::Ease::OutQuad);
    // A scale that already stays at its target is left at rest: the card counts as moving for
    // as long as its place does, whose way ends at the very step a new scale way would, and
    // every later way of the scale starts from the same value either way.
    if (!motion.scale.RestsAt(scale)) motion.scale.Go(scale, kMoveSeconds, eng::Ease::OutQuad);
}

void CardObject::FlyToDiscardSpot() {
    if (BoardManager::instance) motion.place.Go(FightLayout::kDiscardPile - motion.origin, kMoveSeconds, eng::Ease::OutQuad);
    motion.scale.Go({0.0f, 0.0f}, kMoveSeconds, eng::Ease::OutQuad);
    SpinOnce();
}

void CardObject::WakeWhenShrunk() {
    // The card goes the frame after it has shrunk below the threshold: that frame must run.
    auto& engine = eng::E();
    const int64_t now = engine.clock.scaledSubticks;
    const int64_t perFrame = engine.clock.OneTickScaledSubticks();
    shrinking_ = {};
    const auto at = motion.FirstFrameScaleBelow(kDestroyBelowScale, now, perFrame);
    if (!at) return;
    engine.timers.Add(eng::TimeAxis::Scaled, {.due = *at, .kind = eng::TimerEntry::Kind::WakeUp});
    // The frame before is not below yet, nor any moment before it while the way only shrinks:
    // the frames up to it need not work out the scale to know.
    if (*at > now && motion.ScaleOnlyShrinks()) {
        const MotionTrack& s = motion.scale;
        shrinking_ = {.notBelowThrough = *at - perFrame, .start = s.start, .end = s.end, .from = s.from.x, .to = s.to.x};
    }
}

bool CardObject::ShrunkToGo() const {
    const MotionTrack& s = motion.scale;
    if (s.moving && s.start == shrinking_.start && s.end == shrinking_.end && s.from.x == shrinking_.from &&
        s.to.x == shrinking_.to) {
        // Shown() reads `from` at the moment the way was made, the eased way after it.
        const int64_t shown = eng::E().tweens.Shown();
        if (shown != s.madeWhileShowing && shown <= shrinking_.notBelowThrough) return false;
    }
    return s.Shown().x < kDestroyBelowScale;
}

void CardObject::SpinOnce() {
    // Half a turn at a time, again at the end of each while the card is still on its way out.
    eng::Vec2 turned = motion.turn.Shown();
    if (turned.x >= 360.0f) turned.x -= 360.0f;
    motion.turn.Set(turned);
    motion.turn.Go({turned.x + 180.0f, 0.0f}, kSpinSeconds, eng::Ease::Linear, {&CardObject::SpinAgain, GetEntity().Id()});
}

void CardObject::SpinAgain(uint64_t entityId) {
    // A card that is going (or gone) no longer counts.
    eng::Entity* e = eng::E().world.Find(entityId);
    CardObject* c = e && !e->IsDestroying() ? e->Get<CardObject>() : nullptr;
    if (c && (c->currentState == S::INDISCARDPILE || c->currentState == S::INQUEUEPLAYED)) c->SpinOnce();
}

bool CardObject::AnyMoving() {
    // CardMotion::Running for every card, with the engine's motion ends looked up once.
    const eng::MotionEnds& ends = eng::E().motionEnds;
    const auto running = [&ends](const MotionTrack& track) { return track.moving && ends.Running(track.endSlot); };
    for (const CardObject* c : AllCards()) {
        const CardMotion& m = c->motion;
        if (running(m.place) || running(m.scale) || running(m.alpha) || running(m.turn)) return true;
    }
    return false;
}

// ---- per-frame input ----------------------------------------------------------------------

// Asked for every card every frame (twice): inlined where it is asked.
inline bool CardObject::WorkingCostWouldChange(const BoardManager* board) const {
    if (card.unPlayable) return false;
    // Asked every frame for every card in the hand: the two texts are compared by hand (a
    // string comparison cost more than the input step it saves).
    const bool noCostKept = beforeSwallowCost.size() == 2 && beforeSwallowCost[0] == '-' && beforeSwallowCost[1] == '5';
    if (!board || !board->isSwallowActive || !isSlamCard()) return !noCostKept && !isPlayed;
    const std::string& cost = copyOfCard.manaCost;
    const bool costsNothing = cost.size() == 1 && cost[0] == '0';
    return noCostKept || !costsNothing;
}

inline bool CardObject::InputStepIsIdle(const BoardManager* board) const {
    const eng::Input& input = eng::E().input;
    if (input.PointerPressedThisFrame() || input.PointerReleasedThisFrame()) return false;
    if ((board ? board->hoveredCharacter : nullptr) != hoveredCharacter) return false;
    switch (currentState) {
        case S::READYTOPLAY:
        case S::SELECTED: return false;
        // On its way to the pile, a card does nothing until it has shrunk enough to go.
        case S::INDISCARDPILE:
            if (ShrunkToGo()) return false;
            break;
        default: break;
    }
    return !WorkingCostWouldChange(board);
}

void CardObject::Update() {
    const BoardManager* board = BoardManager::instance;
    FightSession::Current().currentHandSize = LaidOutCount(board);
    if (!Session().isSceneUnloading && !blockPlayerInput && !InputStepIsIdle(board)) {
        HandleInput();
        if (GetEntity().IsDestroying()) return;
    }
    if (!RestsUntilChange(board)) {
        Wake();
        return;
    }
    if (resting_) return;
    resting_ = true;
    if (currentState == S::INDISCARDPILE && !blockPlayerInput) {
        restingInPile_ = true;
        FightSession& fight = FightSession::Current();
        const int64_t through = shrinking_.notBelowThrough;
        if (fight.cardsRestingInPile++ == 0 || through < fight.pileRestThrough) fight.pileRestThrough = through;
    }
    RestUntilResumed();
}

bool CardObject::RestsUntilChange(const BoardManager* board) const {
    if (FightSession::Current().currentHandSize != LaidOutCount(board)) return false;
    if (Session().isSceneUnloading) return false;
    if (blockPlayerInput) return true;
    if ((board ? board->hoveredCharacter : nullptr) != hoveredCharacter) return false;
    switch (currentState) {
        case S::SELECTED:
        case S::READYTOPLAY: return false;
        case S::INDISCARDPILE:  // the board's Update wakes it when its shrinking may end
            if (!board || !ShrinkKnownAhead()) return false;
            break;
        default: break;
    }
    // Only a slam card's cost follows SWALLOW (WorkingCostWouldChange is false for every other).
    return !slamLine_;
}

bool CardObject::ShrinkKnownAhead() const {
    const MotionTrack& s = motion.scale;
    return s.moving && s.start == shrinking_.start && s.end == shrinking_.end && s.from.x == shrinking_.from &&
           s.to.x == shrinking_.to && eng::E().tweens.Shown() <= shrinking_.notBelowThrough;
}

void CardObject::Wake() {
    if (!resting_) return;
    resting_ = false;
    if (restingInPile_) {
        restingInPile_ = false;
        if (FightSession* fight = FightSession::Find()) --fight->cardsRestingInPile;
    }
    // A card that is going runs no further Update (and may already have left the world's lists).
    if (!GetEntity().IsDestroying()) ResumeUpdates();
}

void CardObject::WakeAll() {
    for (CardObject* card : AllCards()) card->Wake();
}

void CardObject::WakeThoseDue(const BoardManager& board) {
    FightSession& fight = FightSession::Current();
    if (fight.currentHandSize != LaidOutCount(&board)) {
        for (CardObject* card : fight.cards) {
            if (card->GetEntity().IsDestroying()) continue;
            card->Wake();
            break;
        }
    }
    const eng::Engine& engine = eng::E();
    // Only a card in the hand takes a press, and only one whose face holds the point.
    if (engine.input.PointerPressedThisFrame()) {
        const eng::Vec2 at = engine.input.PointerPosition();
        for (CardObject* card : board.laidOut)
            if (card->resting_ && card->currentState == S::INHAND && BoardManager::HandCardCovers(*card, at)) card->Wake();
    }
    if (fight.cardsRestingInPile > 0 && engine.tweens.Shown() > fight.pileRestThrough) {
        // Those still resting after the walk rest through the earliest of their moments.
        int64_t through = INT64_MAX;
        for (CardObject* card : fight.cards) {
            if (!card->restingInPile_) continue;
            if (!card->ShrinkKnownAhead()) card->Wake();
            else through = std::min(through, card->shrinking_.notBelowThrough);
        }
        fight.pileRestThrough = through;
    }
}

bool CardObject::HasFrameWork() const {
    const BoardManager* board = BoardManager::instance;
    if (FightSession::Current().currentHandSize != LaidOutCount(board)) return true;
    if (Session().isSceneUnloading) return false;
    return OwnFrameWork(board);
}

bool CardObject::AnyHasFrameWork() {
    const std::vector<CardObject*>& cards = AllCards();
    if (cards.empty()) return false;
    // What every card's answer starts with is read once for all of them.
    const BoardManager* board = BoardManager::instance;
    if (FightSession::Current().currentHandSize != LaidOutCount(board)) return true;
    if (Session().isSceneUnloading) return false;
    for (const CardObject* card : cards) {
        if (card->resting_ && !card->restingInPile_) continue;  // nothing until a change wakes it
        if (card->OwnFrameWork(board)) return true;
    }
    return false;
}

bool CardObject::OwnFrameWork(const BoardManager* board) const {
    if (blockPlayerInput) return false;
    if ((board ? board->hoveredCharacter : nullptr) != hoveredCharacter) return true;
    switch (currentState) {
        case S::INDISCARDPILE: return ShrunkToGo();
        case S::READYTOPLAY:
        case S::SELECTED:
            if (HeldCardHasFrameWork()) return true;
            break;
        default: break;
    }
    // The working cost follows SWALLOW from one frame to the next.
    return WorkingCostWouldChange(board);
}

bool CardObject::HeldCardHasFrameWork() const {
    // A held card changes state when the pointer crosses the aiming line or lets go; where it
    // stands otherwise is the view's business.
    const bool above = BoardManager::PointerAboveAimingLine();
    if (currentState == S::READYTOPLAY) return !above || !eng::E().input.PointerHeld();
    // Asked without showing why not: a card that cannot be played says so every frame.
    return currentState == S::SELECTED && (above || !const_cast<CardObject*>(this)->CanBePlayed(false));
}

void CardObject::HandleInput() {
    BoardManager* board = BoardManager::instance;
    const auto& input = eng::E().input;

    Character* aimed = board ? board->hoveredCharacter : nullptr;
    if (aimed != hoveredCharacter) {
        hoveredCharacter = aimed;
        UpdateCardEffectParameter();
    }

    if (currentState == S::INHAND && input.PointerPressedThisFrame() && board) {
        const eng::Vec2 at = input.PointerPosition();
        const auto& blocks = FightSession::Current().hooks.viewBlocksPress;
        // The hand card the press lands on holds the point: most cards can tell at once they
        // are not it.
        if (BoardManager::HandCardCovers(*this, at) && board->HandCardAt(at) == this && !(blocks && blocks(at)))
            PressedOn();
    }

    const bool released = input.PointerReleasedThisFrame();
    const bool above = BoardManager::PointerAboveAimingLine();
    switch (currentState) {
        case S::INDISCARDPILE:
            if (ShrunkToGo()) {
                eng::E().world.Destroy(GetEntity());
                return;
            }
            break;
        case S::READYTOPLAY:
            if (released) {
                if (!CheckCastCost()) {
                    ChangeState(S::INHAND);
                    return;
                }
                Character* target = copyOfCard.usage == Card::Usage::TARGETENEMY
                                         ? static_cast<Character*>(board ? board->hoveredCharacter : nullptr)
                                         : static_cast<Character*>(PlayerManager::instance);
                PlayCard(target);
                if (const auto& hook = FightSession::Current().hooks.onCardPlayedByPlayer) hook();
                return;
            }
            if (!above) ChangeState(S::SELECTED);
            else if (!input.PointerHeld() && !input.PointerPressedThisFrame()) ChangeState(S::INHAND);
            break;
        case S::SELECTED:
            if (!CanBePlayed(true)) {
                if (released) ChangeState(S::INHAND);
                return;
            }
            if (above) ChangeState(S::READYTOPLAY);
            else if (released) ChangeState(S::INHAND);
            break;
        default:
            break;
    }
    // Mostly there is nothing to follow: the cost is left as it is without a look at the rules.
    if (WorkingCostWouldChange(BoardManager::instance)) UpdateWorkingCost();
}

// ---- playability and play -----------------------------------------------------------------

bool CardObject::CheckCastCost() const { return rules::CardCost::CanPay(copyOfCard.manaCost, PlayerManager::instance); }

bool CardObject::CanBePlayed(bool showErrorInfo) {
    if (copyOfCard.unPlayable || !CheckCastCost()) return false;
    BoardManager* board = BoardManager::instance;
    if (!board) return false;
    if (!hasPlayRule_) return true;
    PlayerManager* player = PlayerManager::instance;
    const std::optional<rules::NamedCards::Refusal> refusal = rules::NamedCards::PlayRefusal(card.name, *board, player);
    if (!refusal) return true;
    if (showErrorInfo && player) player->ShowCardError(LanguageManager::Format(Text(refusal->key), refusal->argument));
    return false;
}

void CardObject::PlayCard(Character* targetCharacter) {
    if (targetCharacter)
        eng::LogInfo("{}: {}_{}", card.name, targetCharacter->creatureName, targetCharacter->id);
    else
        eng::LogInfo("{}", card.name);
    BoardManager* board = BoardManager::instance;
    if (board) board->ChangeState(BoardState::PLAYINGCARDS);
    isPlayed = true;
    ChangeState(S::INQUEUEPLAYED);
    if (!board) return;
    board->ResolveEffects({}, {.target = targetCharacter, .card = this, .place = QueuePlace::NEWGROUP});
    if (board->isSwallowActive && isSlamCard()) board->isSwallowActive = false;
}

bool CardObject::isSlamCard() const {
    return std::any_of(card.effects.begin(), card.effects.end(), [](const CardEffect& line) {
        return line.effectType == CardEffect::EffectType::CUSTOM && line.customId == "SLAM";
    });
}

// ---- live numbers -------------------------------------------------------------------------

int CardObject::GetEffectValue(int effectIndex, Character* target) const {
    if (effectIndex < 0) return 0;
    const auto i = static_cast<size_t>(effectIndex);
    if (i >= card.effects.size() || i >= copyOfCard.effects.size()) return 0;
    const int base = PrintedValue(i);
    const CardEffect& line = copyOfCard.effects[i];
    PlayerManager* player = PlayerManager::instance;

    if (line.effectType == CardEffect::EffectType::DAMAGE && line.targetType != CardEffect::TargetType::SELF) {
        // In the hand the number is the card's own; aimed, it is what the enemy would take.
        const bool aimed = target && currentState != S::INHAND && currentState != S::SELECTED && Exists(target);
        return rules::DamageDealt::CardLine(base, player, aimed ? target : nullptr, card.name);
    }
    if (line.effectType == CardEffect::EffectType::ARMOUR) return rules::Armour::CardLine(base, player);
    return base;
}

int CardObject::PrintedValue(size_t line) const {
    if (line < kPlainLinesKept && (plainPrintedKnown_ >> line & 1u)) return plainPrinted_[line];
    return card.effects[line].GetValue();
}

Character* CardObject::AimedEnemy() {
    BoardManager* board = BoardManager::instance;
    return board && Exists(board->hoveredCharacter) ? board->hoveredCharacter : nullptr;
}

int CardObject::LiveValue(size_t line) const {
    if (line >= copyOfCard.effects.size()) return 0;
    return LiveValue(line, AimedEnemy());
}

int CardObject::LiveValue(size_t line, Character* aimed) const {
    Character* target = copyOfCard.effects[line].targetType == CardEffect::TargetType::PICKEDTARGET ? aimed : nullptr;
    return GetEffectValue(static_cast<int>(line), target);
}

void CardObject::UpdateCardEffectParameter() {
    // Every line reads the same aimed enemy, looked up once.
    Character* const aimed = copyOfCard.effects.empty() ? nullptr : AimedEnemy();
    for (size_t i = 0; i < copyOfCard.effects.size(); ++i) WriteNumber(copyOfCard.effects[i].value, LiveValue(i, aimed));
    RefreshConditionGlow();
}

void CardObject::RefreshConditionGlow() {
    if (currentState != S::INHAND && currentState != S::READYTOPLAY) return;
    bool glow = false;
    BoardManager* board = BoardManager::instance;
    if (goopLine_ && board) {
        if (currentState == S::INHAND) {
            glow = std::any_of(board->enemyList.begin(), board->enemyList.end(),
                               [](const Enemy* e) { return e && e->HasBuffDebuff(BuffDebuffType::GOOP); });
        } else {
            const Character* aimed = Exists(board->hoveredCharacter) ? board->hoveredCharacter : nullptr;
            glow = Has(aimed, BuffDebuffType::GOOP);
        }
    }
    isConditionGlowOn = glow;
}

// The receiver of the keys a card's live numbers follow, for every card of the fight that
// follows them for its player: a card joins it instead of subscribing to the five keys itself,
// so that a draw neither subscribes nor, when the card goes, ends subscriptions. It hands each
// post on to its cards in their creation order, the order their own subscriptions would have
// had, and passes over a card whose entity is going, as the bus would.
class CardObject::Refresher : public eng::Component {
public:
    int playerId = 0;
    // One a fight: the next fight's takes the room of the last one's.
    static void* operator new(size_t size) { return eng::SpareRoom<sizeof(Refresher)>::Take(size); }
    static void operator delete(void* room, size_t size) { eng::SpareRoom<sizeof(Refresher)>::Give(room, size); }

    void HandOn() {
        // Each card would start a routine of its own that refreshes it a frame later (unless it
        // has one waiting), one after another: routines run in the order they start, so one
        // routine for the cards of this post refreshes them at the same moment, in that order.
        const uint64_t self = GetEntity().Id();
        const std::vector<CardObject*>& cards = AllCards();
        Batch batch;
        for (size_t i = 0; i < cards.size(); ++i) {
            CardObject* card = cards[i];
            if (card->refresher_ != self || card->refreshPending_ || card->GetEntity().IsDestroying()) continue;
            card->refreshPending_ = true;
            batch.ids[batch.count++] = card->GetEntity().Id();
            if (batch.count == batch.ids.size()) StartBatch(batch);
        }
        if (batch.count != 0) StartBatch(batch);
    }
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable table = eng::HandlerTable::Of<Refresher>().On<&Refresher::HandOn>("HandOn");
        return table;
    }
    ~Refresher() override {
        if (current_ == this) current_ = nullptr;
    }
    // A card that stays when it goes (it shares the scene of the cards, so this is rare) follows
    // the keys itself from then on; its refresh waiting here ends with it.
    void OnDestroy() override {
        const uint64_t self = GetEntity().Id();
        for (CardObject* card : AllCards()) {
            if (card->refresher_ != self) continue;
            card->refresher_ = 0;
            card->refreshPending_ = false;
            if (!card->GetEntity().IsDestroying())
                ObserverManager::GetInstance().Subscribe<&CardObject::DelayedUpdateCardEffectParameter>(
                    RefreshKeys(playerId), card->GetEntity());
        }
    }
    // This thread's newest one, if it is the current world's, not going, and for that player.
    static Refresher* Find(int playerId) {
        Refresher* found = current_;
        if (!found || found->playerId != playerId) return nullptr;
        const eng::Entity& entity = found->GetEntity();
        return &entity.GetWorld() == &eng::E().world && !entity.IsDestroying() ? found : nullptr;
    }
    static Refresher& Make(int playerId, const std::string& scene) {
        eng::Entity& entity = eng::E().world.Create("CardRefresher", scene);
        Refresher& made = entity.Add<Refresher>();
        made.playerId = playerId;
        ObserverManager::GetInstance().Subscribe<&Refresher::HandOn>(RefreshKeys(playerId), entity);
        current_ = &made;
        return made;
    }

private:
    struct Batch {
        std::array<uint64_t, 16> ids{};  // the cards' entity ids: a card gone meanwhile is passed over
        size_t count = 0;
    };
    void StartBatch(Batch& batch) {
        eng::E().StartRoutine(GetEntity(), RefreshNextFrame(batch), kDelayedRefreshRoutine);
        batch.count = 0;
    }
    // What each card's DelayedRefresh does, for the cards of one post. A card whose entity has
    // gone by then (its own routine would have ended with it) is passed over.
    static eng::Routine RefreshNextFrame(Batch batch) {
        co_await eng::NextFrame{};
        const eng::World& world = eng::E().world;
        for (size_t i = 0; i < batch.count; ++i) {
            eng::Entity* entity = world.Find(batch.ids[i]);
            CardObject* card = entity ? entity->Get<CardObject>() : nullptr;
            if (!card) continue;
            card->UpdateCardEffectParameter();
            card->refreshPending_ = false;
        }
    }

    static thread_local Refresher* current_;  // the newest made on this thread, until it goes
};

thread_local CardObject::Refresher* CardObject::Refresher::current_ = nullptr;

void CardObject::FollowRefreshKeys() {
    // Live numbers follow the player's number statuses and every card played.
    const PlayerManager* player = PlayerManager::instance;
    if (!player) {
        ObserverManager::GetInstance().Subscribe<&CardObject::DelayedUpdateCardEffectParameter>(
            ObserverManager::Key(ET::ONCARDUSE), GetEntity());
        return;
    }
    Refresher* refresher = Refresher::Find(player->id);
    if (!refresher) refresher = &Refresher::Make(player->id, GetEntity().scene);
    refresher_ = refresher->GetEntity().Id();
}

void CardObject::DelayedUpdateCardEffectParameter() {
    // One refresh at a time: the flag lives exactly as long as the routine (which ends with the
    // card), and costs no search through the running routines.
    if (refreshPending_) return;
    refreshPending_ = true;
    eng::E().StartRoutine(GetEntity(), DelayedRefresh(), kDelayedRefreshRoutine);
}

eng::Routine CardObject::DelayedRefresh() {
    co_await eng::NextFrame{};
    UpdateCardEffectParameter();
    refreshPending_ = false;
}

void CardObject::UpdateWorkingCost() {
    if (card.unPlayable) return;
    rules::CardCost::FollowSwallow(*this);
}

void CardObject::RandomizeEnergyCost() {
    auto& random = RandomManager::Get();
    using RT = RandomManager::RandomType;
    const int r = random.Range(0, 20, RT::DrawCard);
    std::string cost;
    if (r == 0) cost = "0";
    else if (r <= 15) cost = std::to_string(random.Range(1, 4, RT::DrawCard));
    else if (r <= 18) cost = "4";
    else cost = "5";
    SetManaCost(cost);
}

// ---- event handlers -----------------------------------------------------------------------

void CardObject::OnArmorGained(const eng::Payload& amount) {
    if (const int* a = std::any_cast<int>(&amount)) rules::CardCost::Reduce(*this, *a);
}

void CardObject::OnHPDamageTaken() { rules::CardCost::Reduce(*this, 1); }

void CardObject::OnAttackCardUsed() { rules::CardCost::Reduce(*this, 1); }

void CardObject::OnHpDamageGiven(const eng::Payload& damage) {
    const int* d = std::any_cast<int>(&damage);
    if (d && PlayerManager::instance) PlayerManager::instance->Heal(*d);
}

void CardObject::OnEnemyDeath() { rules::NamedCards::OnEnemyDeath(*this); }

// ---- leaving the hand ---------------------------------------------------------------------

void CardObject::SendToHand() {
    rules::NamedCards::OnSentToHand(*this);
    if (FightSession::Current().currentHandSize > kHandLimit) Discard();
    else ChangeState(S::INHAND);
}

void CardObject::Discard() {
    BoardManager* board = BoardManager::instance;
    if (isBeingDestroyed || !board) return;
    rules::NamedCards::OnDiscarded(*this);
    board->RemoveCardFromHand(this);
    ChangeState(S::INDISCARDPILE);
    isBeingDestroyed = true;
}

void CardObject::Deplete(bool isDepleteFromHand) {
    (void)isDepleteFromHand;  // has no effect
    if (isBeingDestroyed) return;
    const GameManager* turns = GameManager::instance;
    const double seconds = turns ? eng::E().clock.time - turns->startTime : 0.0;
    eng::LogInfo("Depleting: {} - {:.2f}", card.name, seconds);
    ChangeState(S::WAITING);
    BoardManager* board = BoardManager::instance;
    if (board && DeckManager::Knows(card.name)) board->depletedCards.push_back(card.name);
    ObserverManager::GetInstance().PostMessage(ET::ONCARDDEPLETED);
    if (board) board->RemoveCardFromHand(this);
    if (SaveLoadManager* saves = SaveLoadManager::instance; saves && saves->gameData)
        ++saves->gameData->questDataFromRun.cardDepleted;
    isBeingDestroyed = true;
    eng::E().StartRoutine(GetEntity(), FadeOutAndDestroy(true, false), kFadeRoutine);
}

void CardObject::DiscardPassive() {
    if (isBeingDestroyed) return;
    if (BoardManager* board = BoardManager::instance) board->RemoveCardFromHand(this);
    isBeingDestroyed = true;
    eng::E().StartRoutine(GetEntity(), FadeOutAndDestroy(false, true), kFadeRoutine);
}

eng::Routine CardObject::FadeOutAndDestroy(bool countAsDepleted, bool holdQueue) {
    std::optional<QueueLock> lock;
    if (holdQueue) lock.emplace();
    auto& engine = eng::E();
    motion.StopAll();  // stops where it is and fades there
    // The card loses a frame's worth of alpha a frame, this frame first, until none is left:
    // a timer of as many ticks as the further frames that takes.
    const float step = kFadePerSecond * engine.clock.OneTickDeltaTime();
    if (step > 0.0f) {
        const float from = motion.alpha.Shown().x;
        int64_t frames = 0;
        for (float a = from - step; a > 0.0f; a -= step) ++frames;
        // What the view shows on the frames that run; no rule reads a fading card's alpha.
        co_await eng::AnimateFor(frames, [this, from, step](int64_t elapsed) {
            motion.alpha.Set({from - step * static_cast<float>(elapsed + 1), 0.0f});
        });
        motion.alpha.Set({0.0f, 0.0f});
    }
    for (;;) {  // a paused clock: frame by frame, until it runs again
        const float left = motion.alpha.Shown().x - kFadePerSecond * engine.clock.deltaTime;
        if (left <= 0.0f) {
            motion.alpha.Set({0.0f, 0.0f});
            break;
        }
        motion.alpha.Set({left, 0.0f});
        co_await eng::NextFrame{};
    }
    BoardManager* board = BoardManager::instance;
    if (countAsDepleted && board) ++board->depleteCount;
    // Out of the hand area first, so that the hand closes the gap at once.
    const bool wasLaidOut = board && board->HandSlotOf(this) >= 0;
    if (wasLaidOut) {
        EnterContainer(Container::PLAYED);
        motion.MoveInto(FightLayout::kPlayedCardSpot);
        board->TakeOutOfHandArea(this);
    }
    engine.world.Destroy(GetEntity());
    if (countAsDepleted) {
        FightSession::Current().currentHandSize = std::min(LaidOutCount(), kHandLimit);
        RelayHand();
    }
}

void CardObject::OnDestroy() {
    Wake();  // no longer counted among the resting
    if (BoardManager* board = BoardManager::instance) {
        board->RemoveCardFromHand(this);
        board->TakeOutOfHandArea(this);
        if (board->selectedCard == this) board->selectedCard = nullptr;
    }
}
