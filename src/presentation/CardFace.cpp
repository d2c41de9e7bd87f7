/*
 * Draws a card's face as a group of screen objects and keeps them in step with the card. Build
 * creates the objects under the card's own object, in drawing order, and keeps handles to those
 * that change later. Sync looks these handles up in the tree and writes visibility, cost, title,
 * level, badge and description from the card's state. Two copies of the card matter throughout:
 * card.card holds the printed values, copyOfCard the working ones, and the difference between them
 * picks the colours. Build leaves the title, description, level and cost texts empty, so a face
 * needs a Sync before it can be read.
 */
#include "presentation/CardFace.h"

#include "content/LanguageManager.h"
#include "fight/CardObject.h"
#include "fight/PlayerManager.h"
#include "presentation/Palette.h"

#include <algorithm>

namespace {

using eng::Color;
using eng::Shape;
using eng::Vec2;

using palette::kParchment;
constexpr Color kBand{0.07f, 0.06f, 0.08f, 1.0f};
constexpr Color kGlow{0.35f, 1.0f, 0.4f, 0.55f};

// The cost's digits: as printed, dearer, cheaper; the gem: payable or not.
constexpr Color kCostAsPrinted{0.17254902f, 0.1764706f, 0.17254902f, 1.0f};
constexpr Color kCostAbove{1.0f, 0.14117648f, 0.0f, 1.0f};
constexpr Color kCostBelow{0.0f, 0.3019608f, 1.0f, 1.0f};
constexpr Color kGemPayable{0.99f, 0.93f, 0.72f, 1.0f};
constexpr Color kGemUnpayable{0.62f, 0.6f, 0.58f, 1.0f};
constexpr Color kGemRimPayable{0.3f, 0.2f, 0.1f, 1.0f};
constexpr Color kGemRimUnpayable{0.75f, 0.15f, 0.1f, 1.0f};

// Language keys in the order of Card's type values, so a new or moved type must be changed here
// and in TypeColours() together.
constexpr std::array<const char*, Card::kTypeCount> kTypeKeys{"attack", "ability", "passive", "curse"};
// Shorter than the type list: the fourth type has no set of its own, and Build falls back to Grey.
constexpr std::array<const char*, 3> kBadgeSets{"Red", "Blue", "Grey"};

// Without a language manager the key itself is shown.
std::string Text(const std::string& key) { return LanguageManager::instance ? LanguageManager::instance->Text(key) : key; }

// A type outside the known range is treated as the last one, so the arrays indexed with it are
// never read past their end.
size_t TypeIndex(const Card& card) { return std::min(static_cast<size_t>(card.type), static_cast<size_t>(Card::kTypeCount - 1)); }

// Gives back the new object so the caller can add what the arguments leave out, such as an image
// or a corner radius.
eng::ScreenObject& Make(eng::ScreenTree& tree, eng::ScreenObject& parent, const char* name, Vec2 at, Vec2 size,
                        Shape shape = Shape::None, Color colour = {}) {
    eng::ScreenObject& o = tree.Create(name, &parent);
    o.position = at;
    o.size = size;
    o.shape = shape;
    o.color = colour;
    return o;
}

// A long title gets a smaller font so it keeps clear of the cost circle on its left: the band's
// 176 units less a margin, at about 0.6 of the font size a letter. (The title is often written
// after the face is built, so the size follows the text.)
float TitleFontSize(const std::string& title) {
    // Counts bytes, so a letter stored in more than one byte makes the title count as longer and
    // its font smaller.
    const float length = static_cast<float>(title.size());
    // Up to 11 letters keep the full 23. 16 letters give 156 / 9.6 = 16.25, and from 19 letters on
    // the floor of 14 holds. The inner max keeps an empty title from dividing by zero.
    return std::clamp(156.0f / std::max(1.0f, length * 0.6f), 14.0f, 23.0f);
}

eng::ScreenObject& Label(eng::ScreenTree& tree, eng::ScreenObject& parent, const char* name, Vec2 at, Vec2 size,
                         float fontSize, Color textColour) {
    eng::ScreenObject& o = Make(tree, parent, name, at, size);
    o.fontSize = fontSize;
    o.textColor = textColour;
    return o;
}

// The live numbers and repeat counts the text is written from, into `numbers` (its storage
// reused); true when they differ from what was there.
bool ReadNumbers(const CardObject& card, std::vector<int>& numbers) {
    const auto& lines = card.copyOfCard.effects;
    // Compared before the resize, which would hide the difference. A line added or removed counts
    // as a change even if the remaining numbers are the same.
    bool changed = numbers.size() != lines.size() * 2;
    numbers.resize(lines.size() * 2);
    const auto put = [&](size_t i, int value) {
        if (numbers[i] != value) {
            numbers[i] = value;
            changed = true;
        }
    };
    // Values fill the first half and repeat counts the second: two lines give value 0, value 1,
    // repeat 0, repeat 1.
    for (size_t n = 0; n < lines.size(); ++n) put(n, card.LiveValue(n));
    for (size_t n = 0; n < lines.size(); ++n) put(lines.size() + n, lines[n].GetRepeatCount());
    return changed;
}

}  // namespace

// Indexed by the card's rarity; Build limits the index to the size of this array.
const std::array<Color, Card::kRarityCount>& CardFace::RarityColours() {
    static constexpr std::array<Color, Card::kRarityCount> kColours{{
        {0.75f, 0.75f, 0.75f, 1.0f},
        {0.25f, 0.55f, 1.0f, 1.0f},
        {0.7f, 0.3f, 0.95f, 1.0f},
        {1.0f, 0.65f, 0.1f, 1.0f},
    }};
    return kColours;
}

const std::array<Color, Card::kTypeCount>& CardFace::TypeColours() {
    static constexpr std::array<Color, Card::kTypeCount> kColours{{
        {0.55f, 0.19f, 0.16f, 1.0f},
        {0.16f, 0.31f, 0.56f, 1.0f},
        {0.36f, 0.24f, 0.5f, 1.0f},
        {0.2f, 0.19f, 0.22f, 1.0f},
    }};
    return kColours;
}

// Fills the description's template with live values and repeat counts, then runs the result
// through the language manager. The numbers go in first, so that pass already sees the finished
// colour tags.
std::string CardFace::Description(const CardObject& card) {
    const Card& working = card.copyOfCard;
    std::string text = Card::FillTemplate(
        working.description, working.effects.size(),
        [&](size_t n) {
            const int live = card.LiveValue(n);
            // A line the printed card does not have is compared with itself and so comes out
            // white.
            const int printed = n < card.card.effects.size() ? card.card.effects[n].GetValue() : live;
            // Printed 6 and live 8 gives green, live 4 gives red, and an unchanged 6 stays white.
            const char* colour = live < printed ? "<color=#FF0000>" : live > printed ? "<color=#25FF00>" : "<color=#ffffff>";
            return colour + std::to_string(live) + "</color>";
        },
        card.card.effects.size(),
        [&](size_t n) {
            // Repeat counts come from the working card; where it has fewer lines than the printed
            // one, the printed line fills in.
            const CardEffect& line = n < working.effects.size() ? working.effects[n] : card.card.effects[n];
            return std::to_string(line.GetRepeatCount());
        });
    if (LanguageManager::instance) text = LanguageManager::instance->GetTextFromString(text, 1);
    return text;
}

CardFace CardFace::Build(const CardObject& card, eng::ScreenObject& so, eng::ScreenTree& tree) {
    // Back to front. An object's alpha fades its text and everything under it, so every panel
    // of the face is an object of its own, drawn before the text it sits under.
    so.shape = Shape::None;
    // Type and rarity are read from the printed card, and Sync does not update the colours or
    // artwork chosen from it here.
    const size_t type = TypeIndex(card.card);
    const auto rarityIndex = std::min(static_cast<size_t>(card.card.rarity), RarityColours().size() - 1);
    const Color rarity = RarityColours()[rarityIndex];
    const Color face = TypeColours()[type];
    CardFace f;

    eng::ScreenObject& glow = Make(tree, so, "Glow", {}, {264.0f, 360.0f}, Shape::RoundedRect, kGlow);
    glow.cornerRadius = 26.0f;  // a rim round the card, not a veil over it
    // Hidden until Sync finds the card's condition glow switched on.
    glow.visible = false;
    f.glow_ = &glow;
    eng::ScreenObject& halo = Make(tree, so, "RarityParticles", {}, {264.0f, 360.0f}, Shape::RoundedRect,
                                   {rarity.r, rarity.g, rarity.b, 0.6f});
    halo.cornerRadius = 26.0f;
    halo.visible = false;
    f.halo_ = &halo;
    // One object for the face: the type's colour inside a rim of the rarity's.
    eng::ScreenObject& frame =
        Make(tree, so, "Frame", {}, {CardObject::kCardWidth, CardObject::kCardHeight}, Shape::RoundedRect, face);
    frame.cornerRadius = 16.0f;
    frame.outlineWidth = 8.0f;
    frame.outlineColor = rarity;
    Make(tree, so, "Artwork", {0.0f, -52.0f}, {208.0f, 120.0f}, Shape::None, {1, 1, 1, 1}).image =
        "CardArtworks/" + card.card.name;

    Make(tree, so, "TitleBand", {22.0f, -138.0f}, {176.0f, 40.0f}, Shape::RoundedRect, kBand).cornerRadius = 12.0f;
    // Only the font size is set here. Sync writes the text when it differs from the working title,
    // and sizes the font again with it.
    f.title_ = &Label(tree, so, "Title", {22.0f, -138.0f}, {176.0f, 40.0f}, TitleFontSize(card.copyOfCard.title),
                      kParchment);

    // The type's colour at 62 percent brightness: a red part of 0.55 becomes about 0.34, which
    // sets the white text off from the frame.
    const Color panel{face.r * 0.62f, face.g * 0.62f, face.b * 0.62f, 1.0f};
    // Same place and size as the label made next; the panel has to be created first to lie under
    // the text.
    Make(tree, so, "DescriptionPanel", {0.0f, 92.0f}, {214.0f, 104.0f}, Shape::RoundedRect, panel).cornerRadius = 10.0f;
    f.description_ = &Label(tree, so, "Description", {0.0f, 92.0f}, {214.0f, 104.0f}, 20.0f, {1, 1, 1, 1});

    Make(tree, so, "TypePill", {0.0f, 22.0f}, {112.0f, 26.0f}, Shape::RoundedRect, kBand).cornerRadius = 13.0f;
    Label(tree, so, "Type", {0.0f, 22.0f}, {112.0f, 26.0f}, 17.0f, {0.92f, 0.86f, 0.72f, 1.0f}).text =
        Text(kTypeKeys[type]);
    f.level_ = &Label(tree, so, "Level", {-62.0f, 154.0f}, {90.0f, 22.0f}, 15.0f, {0.95f, 0.86f, 0.66f, 1.0f});

    // The badges lie on one spot, all hidden, and Sync shows at most one.
    for (size_t i = 0; i < f.tiers_.size(); ++i) {
        const std::string name = "Tier" + std::to_string(i + 1);
        eng::ScreenObject& tier = Make(tree, so, name.c_str(), {94.0f, 150.0f}, {34.0f, 34.0f});
        // Image names join the number and the colour set: the first badge of an attack card is
        // tier1Red, that of a curse tier1Grey.
        tier.image = "tier" + std::to_string(i + 1) + (type < kBadgeSets.size() ? kBadgeSets[type] : "Grey");
        tier.visible = false;
        f.tiers_[i] = &tier;
    }

    // The gem and its digits are one object, so the digits need no label of their own. The colours
    // set here are the payable, as-printed look until Sync judges the cost.
    eng::ScreenObject& cost = Label(tree, so, "Cost", {-94.0f, -140.0f}, {62.0f, 62.0f}, 40.0f, kCostAsPrinted);
    cost.shape = Shape::Circle;
    cost.color = kGemPayable;
    cost.outlineWidth = 4.0f;
    cost.outlineColor = kGemRimPayable;
    f.cost_ = &cost;
    return f;
}

void CardFace::Sync(const CardObject& card, eng::ScreenTree& tree) {
    using State = CardObject::State;
    const Card& working = card.copyOfCard;
    // A handle can come back null when its object is no longer in the tree, so each part is
    // checked separately and the others still update.
    if (eng::ScreenObject* glow = glow_.Get(tree)) glow->visible = card.isConditionGlowOn;
    if (eng::ScreenObject* halo = halo_.Get(tree))
        halo->visible = card.currentState == State::SELECTED && card.card.type != Card::Type::HANDICAP;

    if (eng::ScreenObject* cost = cost_.Get(tree)) {
        const std::string shown = card.card.unPlayable ? "-" : working.manaCost;
        if (cost->text != shown) cost->text = shown;
        const int now = Card::StringManaCostToInt(working.manaCost);
        const int printed = Card::StringManaCostToInt(card.card.manaCost);
        // The strings are compared as well as the numbers, so an unchanged cost counts as printed
        // whatever it converts to. Printed 2 and now 3 gives the dearer colour, now 1 the cheaper
        // one.
        const bool asPrinted = card.card.unPlayable || working.manaCost == card.card.manaCost || now == printed;
        cost->textColor = asPrinted ? kCostAsPrinted : now > printed ? kCostAbove : kCostBelow;
        // A card the player cannot pay for shows it on its gem while it is in the hand.
        const bool payable = !PlayerManager::instance || card.CheckCastCost() || card.currentState != State::INHAND;
        cost->color = payable ? kGemPayable : kGemUnpayable;
        cost->outlineColor = payable ? kGemRimPayable : kGemRimUnpayable;
    }
    // Text and font size change together; new text alone would keep the size worked out for the
    // old title.
    if (eng::ScreenObject* title = title_.Get(tree); title && title->text != working.title) {
        title->text = working.title;
        title->fontSize = TitleFontSize(working.title);
    }
    // Written once, while the label is still empty.
    if (eng::ScreenObject* level = level_.Get(tree); level && level->text.empty())
        level->text = LanguageManager::Format(Text("cardLevel"), std::to_string(working.level));
    // levelBadge counts from 0, so 0 shows the object named Tier1; a value outside the array, such
    // as -1, shows no badge.
    for (size_t i = 0; i < tiers_.size(); ++i)
        if (eng::ScreenObject* tier = tiers_[i].Get(tree)) tier->visible = card.levelBadge == static_cast<int>(i);

    // The text is written again only when a number in it changed.
    if (ReadNumbers(card, shownNumbers_) || !written_) {
        if (eng::ScreenObject* text = description_.Get(tree)) text->text = Description(card);
        // Needed for a card without effect lines: ReadNumbers finds zero numbers before and after
        // and reports no change, so without this flag its description would never be written.
        written_ = true;
    }
}
