#pragma once
// The face of a hand card, drawn on the card view's object for the card (its place and touch
// area, moved from the card's motion): the rarity halo and the condition glow round it, the frame in the
// type's colour inside a rim of the rarity's, the cost gem, title, artwork, type, text with
// its live numbers, and the level badge.
//
// Owns: the face's objects, children of the card's object (they go with it).
// Called by: the card view, once when it first sees a card (Build) and every frame (Sync).
// Never: changes the card. Every number it shows comes from the card's own rules (LiveValue,
// the working cost, CheckCastCost), read at the moment it draws, so a face is never stale.
#include "content/Card.h"
#include "engine/ScreenObject.h"

#include <array>
#include <string>
#include <vector>

class CardObject;

class CardFace {
public:
    // A card's frame colour by rarity (COMMON to LEGENDARY), for every screen that shows cards.
    static const std::array<eng::Color, Card::kRarityCount>& RarityColours();
    // A face's colour by card type (ATTACK, ABILITY, PASSIVE, HANDICAP).
    static const std::array<eng::Color, Card::kTypeCount>& TypeColours();

    // The card's text as its face shows it: each "{n}" the live number, coloured against the
    // printed one (red below, green above, white the same), each "{rn}" the line's repeat count.
    static std::string Description(const CardObject& card);

    // Makes the face's objects under `on`, the card view's object for the card.
    static CardFace Build(const CardObject& card, eng::ScreenObject& on, eng::ScreenTree& tree);
    // Shows what the card's state says now.
    void Sync(const CardObject& card, eng::ScreenTree& tree);

private:
    eng::ScreenRef glow_, halo_, cost_, title_, description_, level_;
    std::array<eng::ScreenRef, 4> tiers_{};
    // What the text was last written from: the live numbers and repeat counts.
    std::vector<int> shownNumbers_;
    bool written_ = false;
};
