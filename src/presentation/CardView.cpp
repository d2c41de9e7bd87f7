#include "presentation/CardView.h"

#include "engine/Engine.h"
#include "fight/BoardManager.h"
#include "fight/CardObject.h"
#include "fight/FightLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {
// A card being aimed is drawn this much smaller than it was read at, clear of the enemies.
constexpr float kAimedCardScale = 0.8f;

using Container = CardObject::Container;
constexpr size_t kContainers = 4;  // NONE, HAND, PLAYED, DISCARD
static_assert(static_cast<size_t>(Container::DISCARD) + 1 == kContainers);
size_t IndexOf(Container c) { return static_cast<size_t>(c); }
}  // namespace

void CardView::MakeContainers(BoardManager& board, eng::ScreenTree& tree) {
    if (hand_.Get(tree)) return;
    // Under the board, which stands at the canvas origin: each container at the layout's
    // origin for it, where the cards' motion counts from. The played card is drawn over the
    // hand, and cards flying to the discard pile over both.
    eng::ScreenObject& root = board.GetEntity().Screen();
    auto make = [&](const char* name, eng::Vec2 at) {
        eng::ScreenObject& o = tree.Create(name, &root);
        o.position = at;
        return eng::ScreenRef(&o);
    };
    hand_ = make("HandArea", FightLayout::kHandArea);
    played_ = make("PlayedCardContainer", FightLayout::kPlayedCardSpot);
    discard_ = make("DiscardContainer", {});
}

eng::ScreenObject& CardView::HandArea(BoardManager& board, eng::ScreenTree& tree) {
    MakeContainers(board, tree);
    return *hand_.Get(tree);
}

void CardView::Sync(BoardManager& board, eng::ScreenTree& tree) {
    MakeContainers(board, tree);
    const std::array<eng::ScreenObject*, kContainers> containers{nullptr, hand_.Get(tree), played_.Get(tree),
                                                                 discard_.Get(tree)};
    // Each container's cards in drawing order: the hand's laid-out cards by slot, then any other
    // card in it, and everything else by when it came in.
    auto& stacks = stacks_;
    for (auto& stack : stacks) stack.clear();
    for (CardObject* c : board.laidOut)
        if (c->container == Container::HAND) stacks[IndexOf(Container::HAND)].push_back(c);
    const size_t laidOutCount = stacks[IndexOf(Container::HAND)].size();
    for (CardObject* c : CardObject::AllCards()) {
        if (c->container == Container::NONE) continue;
        if (c->container == Container::HAND && board.HandSlotOf(c) >= 0) continue;
        stacks[IndexOf(c->container)].push_back(c);
    }
    const auto byEntry = [](const CardObject* a, const CardObject* b) { return a->containerEntry < b->containerEntry; };
    auto& hand = stacks[IndexOf(Container::HAND)];
    std::stable_sort(hand.begin() + static_cast<std::ptrdiff_t>(laidOutCount), hand.end(), byEntry);
    for (size_t i = IndexOf(Container::PLAYED); i < kContainers; ++i)
        std::stable_sort(stacks[i].begin(), stacks[i].end(), byEntry);

    auto& seen = seen_;
    seen.clear();
    for (size_t i = IndexOf(Container::HAND); i < kContainers; ++i) {
        eng::ScreenObject* container = containers[i];
        for (size_t k = 0; k < stacks[i].size(); ++k) {
            CardObject& card = *stacks[i][k];
            const uint64_t id = card.GetEntity().Id();
            seen.push_back(id);
            auto it = cards_.find(id);
            if (it == cards_.end()) {
                eng::ScreenObject& so = tree.Create(card.card.name, container);
                so.size = {CardObject::kCardWidth, CardObject::kCardHeight};  // the face and the touch area
                Shown shown;
                shown.object = &so;
                shown.face = CardFace::Build(card, so, tree);
                cardOfObject_[so.id] = id;
                it = cards_.emplace(id, std::move(shown)).first;
            }
            eng::ScreenObject* so = it->second.object.Get(tree);
            if (!so) continue;
            if (so->Parent() != container) so->SetParent(container);
            if (so->SiblingIndex() != static_cast<int>(k)) so->SetSiblingIndex(static_cast<int>(k));
            // The card stands, grows, fades and spins as the fight moves it.
            const CardMotion& motion = card.motion;
            so->position = motion.place.Shown();
            so->scale = motion.scale.Shown();
            so->color.a = motion.alpha.Shown().x;
            so->rotation = motion.turn.Shown().x;
            so->touchable = card.currentState == CardObject::State::INHAND;
            // A card being aimed stands smaller (its move there keeps the size it was read at).
            if (card.currentState == CardObject::State::READYTOPLAY && &card == board.selectedCard)
                so->scale = card.originalScale * kAimedCardScale;
            it->second.face.Sync(card, tree);
        }
    }
    // A card that has gone takes its object, face and all, with it.
    std::sort(seen.begin(), seen.end());
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (std::binary_search(seen.begin(), seen.end(), it->first)) {
            ++it;
            continue;
        }
        if (eng::ScreenObject* so = it->second.object.Get(tree)) {
            cardOfObject_.erase(so->id);
            tree.Destroy(*so);
        }
        it = cards_.erase(it);
    }
}

void CardView::Clear(eng::ScreenTree& tree) {
    for (eng::ScreenRef* container : {&hand_, &played_, &discard_}) {
        if (eng::ScreenObject* o = container->Get(tree)) tree.Destroy(*o);  // the cards' objects with it
        *container = {};
    }
    cards_.clear();
    cardOfObject_.clear();
}

CardObject* CardView::CardOf(const eng::ScreenObject& so) const {
    const auto it = cardOfObject_.find(so.id);
    if (it == cardOfObject_.end()) return nullptr;
    eng::Entity* e = eng::E().world.Find(it->second);
    return e ? e->Get<CardObject>() : nullptr;
}

eng::ScreenObject* CardView::ContainerObject(Container container, const eng::ScreenTree& tree) const {
    switch (container) {
        case Container::HAND: return hand_.Get(tree);
        case Container::PLAYED: return played_.Get(tree);
        case Container::DISCARD: return discard_.Get(tree);
        case Container::NONE: break;
    }
    return nullptr;
}

eng::ScreenObject* CardView::ObjectOf(const CardObject& card, const eng::ScreenTree& tree) const {
    const auto it = cards_.find(card.GetEntity().Id());
    return it == cards_.end() ? nullptr : it->second.object.Get(tree);
}
