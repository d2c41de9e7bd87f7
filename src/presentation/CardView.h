#pragma once
// The fight's cards as the screen shows them. The fight keeps its cards as plain data (each
// card's container and its order there, its motion); this view gives every living card a
// screen object of its own, stacked in the card containers as the fight orders them (the hand
// in slot order, the read-or-play spot and the discard flight in the order the cards entered
// them, the last on top), placed, scaled, faded and spun from the card's motion, with its face
// (CardFace) on it.
//
// Owns: the three containers' and the cards' screen objects, under the board's screen object.
// Called by: the fight screen (Sync every frame, Clear when it goes).
// Never: changes a card. A fight with no view plays the same; it only has no objects.
#include "engine/ScreenObject.h"
#include "fight/CardObject.h"
#include "presentation/CardFace.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class BoardManager;

class CardView {
public:
    // Makes what is new, restacks and moves every card, lets the objects of cards that are gone go.
    void Sync(BoardManager& board, eng::ScreenTree& tree);
    // Destroys every object of the view (the fight screen goes).
    void Clear(eng::ScreenTree& tree);

    // The card whose object this is, if any (a child of a card's object is not one).
    CardObject* CardOf(const eng::ScreenObject& so) const;
    // The card's object, or nullptr before the view has seen the card.
    eng::ScreenObject* ObjectOf(const CardObject& card, const eng::ScreenTree& tree) const;
    // The hand's container (made on first use): hiding it hides the hand.
    eng::ScreenObject& HandArea(BoardManager& board, eng::ScreenTree& tree);
    // A container's object, or nullptr before the view has made it (NONE has none).
    eng::ScreenObject* ContainerObject(CardObject::Container container, const eng::ScreenTree& tree) const;

private:
    struct Shown {
        CardObject* card = nullptr;
        eng::ScreenRef object;
        CardFace face;
    };
    void MakeContainers(BoardManager& board, eng::ScreenTree& tree);
    eng::ScreenRef hand_, played_, discard_;
    std::map<uint64_t, Shown> cards_;          // by the card's entity id
    std::map<uint64_t, uint64_t> cardOfObject_;  // screen object id -> card entity id
    // Sync's working lists, kept so that a frame allocates nothing: each container's cards in
    // drawing order (NONE, HAND, PLAYED, DISCARD), and the ids of the cards seen.
    std::array<std::vector<CardObject*>, 4> stacks_;
    std::vector<uint64_t> seen_;
};
