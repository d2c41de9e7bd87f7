/*
 * Draws the reward overlay from the state of the LootManager that sits on the same entity. Update
 * compares the loot's revision with the last one drawn, and on a change Rebuild destroys the
 * entities of the previous drawing and makes new ones. It shows one view at a time: the list of
 * rewards, the choice of relics, or the choice of cards. Button presses go back to the
 * LootManager, so a press shows on the screen only once the loot's revision has changed.
 */
#include "presentation/LootScreen.h"

#include "content/LanguageManager.h"
#include "core/RewardedAdvert.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "presentation/CardFace.h"
#include "presentation/FightScreen.h"
#include "fight/BoardManager.h"
#include "fight/FightSession.h"
#include "presentation/PanelText.h"
#include "run/LootManager.h"

#include <algorithm>
#include <array>

namespace {

using eng::Color;
using eng::Shape;
using LootType = LootManager::LootType;

constexpr Color kVeil{0.02f, 0.02f, 0.04f, 0.72f};
constexpr Color kPanel{0.12f, 0.10f, 0.14f, 1.0f};
constexpr Color kPanelRim{0.85f, 0.70f, 0.40f, 1.0f};
constexpr Color kParchment{0.96f, 0.90f, 0.76f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// Type backgrounds of a card face: attack, ability, passive, curse.
constexpr std::array<Color, Card::kTypeCount> kTypeColours{{
    {0.62f, 0.20f, 0.16f, 1.0f},
    {0.18f, 0.36f, 0.62f, 1.0f},
    {0.36f, 0.38f, 0.40f, 1.0f},
    {0.28f, 0.14f, 0.34f, 1.0f},
}};
// These names, the colours above and the keys below are all indexed by the card's type, so they
// must keep the same order.
constexpr std::array<const char*, Card::kTypeCount> kTypeBackgrounds{"attackBg", "abilityBg", "passiveBg", "curseBg"};
constexpr std::array<const char*, Card::kTypeCount> kTypeKeys{"attack", "ability", "passive", "curse"};
// An entry's badge colour by kind (card, coin, heal, max health, relic, curse, boss relic).
constexpr std::array<Color, 7> kEntryColours{{
    {0.30f, 0.55f, 0.85f, 1.0f},
    {0.95f, 0.78f, 0.20f, 1.0f},
    {0.30f, 0.80f, 0.40f, 1.0f},
    {0.90f, 0.30f, 0.35f, 1.0f},
    {0.75f, 0.55f, 0.95f, 1.0f},
    {0.45f, 0.20f, 0.50f, 1.0f},
    {1.00f, 0.55f, 0.15f, 1.0f},
}};
constexpr float kCardW = 300.0f;
constexpr float kCardH = 420.0f;
// Slot centres stand 340 apart, which leaves 40 units between cards 300 wide; the outer cards
// reach from 50 to 1030 on the 1080 canvas.
constexpr std::array<float, LootManager::kCardSlots> kSlotX{200.0f, 540.0f, 880.0f};
constexpr float kSlotY = 860.0f;

// Without a language manager the key itself is shown.
std::string Text(const std::string& key) {
    return LanguageManager::instance ? LanguageManager::instance->Text(key) : key;
}
std::string Lower(std::string_view s) { return LanguageManager::ToLowerInvariant(s); }

// Makes a bare screen object with no entry in made_, so Rebuild relies on its going together with
// the entity it hangs under. Positions are offsets from the parent's centre.
eng::ScreenObject& Child(eng::ScreenObject& parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                         Shape shape = Shape::None, Color colour = kWhite) {
    eng::ScreenObject& so = eng::E().screens.Create(name, &parent);
    so.position = at;
    so.size = size;
    so.shape = shape;
    so.color = colour;
    return so;
}

// `colour` is the text's colour only; the object's own colour stays white, so a caller that gives
// the label a shape must set that colour too.
eng::ScreenObject& Label(eng::ScreenObject& parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                         const std::string& text, float fontSize, Color colour = kParchment) {
    eng::ScreenObject& so = Child(parent, name, at, size);
    so.text = text;
    so.fontSize = fontSize;
    so.textColor = colour;
    return so;
}

// Overwrites the whole look and turns touches on, so anything that differs for one button, such as
// a disabled skip, must be set after this call.
void StyleButton(eng::ScreenObject& so, eng::Vec2 at, eng::Vec2 size, Color colour, const std::string& text) {
    so.position = at;
    so.size = size;
    so.shape = Shape::RoundedRect;
    so.cornerRadius = 26.0f;
    so.color = colour;
    so.outlineColor = kPanelRim;
    so.outlineWidth = 3.0f;
    so.touchable = true;
    so.text = text;
    so.fontSize = 42.0f;
    so.textColor = kWhite;
}

// Asked only for an entry that has no description of its own.
const char* EntryKey(LootType type) {
    switch (type) {
        case LootType::CARD: return "lootCard";
        case LootType::CURSE: return "lootCurse";
        case LootType::BOSSRELIC: return "lootBossRelic";
        default: return "";
    }
}

// The keywords of a card's face: those of its text, its flags, then those the first two
// explanations name themselves; the first three are shown.
std::vector<std::string> CardKeywords(const Card& card, const std::string& description) {
    std::vector<std::string> keywords = LanguageManager::KeywordFinfer(description);
    const auto add = [&](const std::string& k) {
        if (std::find(keywords.begin(), keywords.end(), k) == keywords.end()) keywords.push_back(k);
    };
    if (card.deplete) add("DEPLETE");
    if (card.fading) add("FADING");
    if (card.unPlayable) add("UNPLAYABLE");
    // The count is fixed before the loop because `add` grows the same list; otherwise keywords
    // found in explanations would have their own explanations searched as well. The loop goes by
    // index because growing may move the elements.
    const size_t own = std::min<size_t>(2, keywords.size());
    for (size_t i = 0; i < own; ++i)
        for (const std::string& inner : LanguageManager::KeywordFinfer(Text(Lower(keywords[i]) + ".keyworddescription")))
            add(inner);
    // The card's own keywords come first, so they win the places. With two in the text and a
    // DEPLETE flag the list is already full, and a fourth from an explanation is cut.
    if (keywords.size() > 3) keywords.resize(3);
    return keywords;
}

}  // namespace

// Both components go on one entity, which is how Update finds its loot, and both are in place
// before Initialize runs. Nothing is drawn here; that waits for Update.
LootManager& LootScreen::Build(eng::Engine& engine, const std::string& sceneName) {
    eng::Entity& entity = engine.world.Create("LootManager", sceneName);
    LootManager& loot = entity.Add<LootManager>();
    entity.Add<LootScreen>();
    // Over a won fight the hand would sit on the overlay's buttons and take their touches.
    if (FightScreen* fight = FightScreen::instance) fight->SetHandVisible(false);
    loot.Initialize();
    return loot;
}

// Entities join this entity's scene and are recorded in made_, the list Rebuild destroys from. One
// created another way would stay on the screen after the next rebuild.
eng::Entity& LootScreen::Make(const std::string& name, eng::ScreenObject* parent) {
    eng::Entity& e = eng::E().world.Create(name, GetEntity().scene);
    if (parent) e.Screen().SetParent(parent);
    made_.emplace_back(&e);
    return e;
}

void LootScreen::Update() {
    LootManager* loot = GetEntity().Get<LootManager>();
    if (!loot || loot->revision == shownRevision_) return;
    // Noted before the drawing, so a revision raised while Rebuild runs is still seen as new on
    // the next update.
    shownRevision_ = loot->revision;
    Rebuild(*loot);
}

// A long title gets a smaller font so it keeps clear of the cost circle on its left: the name
// band's 236 units less a margin, at about 0.6 of the font size a letter.
static float RewardTitleFontSize(const std::string& title) {
    const float length = static_cast<float>(title.size());
    // A title of 12 letters or fewer gets the full 26, one of 16 gets 200 / 9.6 = 20.8, and from
    // 21 on it stays at 16. The inner max keeps an empty title from dividing by zero.
    return std::clamp(200.0f / std::max(1.0f, length * 0.6f), 16.0f, 26.0f);
}

void LootScreen::BuildCardFace(eng::ScreenObject& slot, const Card& card) {
    slot.size = {kCardW, kCardH};
    slot.shape = Shape::RoundedRect;
    slot.cornerRadius = 20.0f;
    slot.color = {0.08f, 0.07f, 0.09f, 1.0f};
    // A type past the end of the table takes the last entry's look instead of reading beyond it.
    const auto typeIndex = std::min(static_cast<size_t>(card.type), kTypeColours.size() - 1);
    // All the backgrounds are made, under their own names, and only the one of the card's type is
    // visible.
    for (size_t t = 0; t < kTypeBackgrounds.size(); ++t) {
        eng::ScreenObject& bg = Child(slot, kTypeBackgrounds[t], {}, {kCardW - 20.0f, kCardH - 20.0f},
                                      Shape::RoundedRect, kTypeColours[t]);
        bg.cornerRadius = 16.0f;
        bg.visible = t == typeIndex;
    }
    const auto rarityIndex = std::min(static_cast<size_t>(card.rarity), CardFace::RarityColours().size() - 1);
    const Color rarity = CardFace::RarityColours()[rarityIndex];
    eng::ScreenObject& border = Child(slot, "rarityBorder", {}, {kCardW, kCardH}, Shape::RoundedRect, {0, 0, 0, 0});
    border.cornerRadius = 20.0f;
    border.outlineWidth = 9.0f;
    border.outlineColor = rarity;
    eng::ScreenObject& particles = Child(slot, "particleEffect", {}, {kCardW + 30.0f, kCardH + 30.0f},
                                         Shape::RoundedRect, {rarity.r, rarity.g, rarity.b, 0.25f});
    particles.cornerRadius = 28.0f;
    // The glow is 15 units larger than the card on each side; moved to the front of the sibling
    // order, it lies behind the face instead of tinting it.
    particles.SetAsFirstSibling();

    const std::string titleKey = Lower(card.name) + ".title";
    // A translated title wins; a card without one in the language data shows the title it carries.
    const bool hasTitle = LanguageManager::instance && LanguageManager::instance->HasText(titleKey);
    eng::ScreenObject& nameBand = Child(slot, "nameBand", {18.0f, -170.0f}, {236.0f, 50.0f}, Shape::RoundedRect,
                                        {0.07f, 0.06f, 0.08f, 1.0f});
    nameBand.cornerRadius = 12.0f;
    const std::string title = hasTitle ? Text(titleKey) : card.title;
    Label(slot, "cardNameText", {18.0f, -170.0f}, {230.0f, 46.0f}, title, RewardTitleFontSize(title));
    eng::ScreenObject& mana = Label(slot, "manaText", {-116.0f, -172.0f}, {70.0f, 70.0f}, card.manaCost, 42.0f,
                                    {0.2f, 0.12f, 0.06f, 1.0f});
    mana.shape = Shape::Circle;
    mana.color = {0.99f, 0.93f, 0.72f, 1.0f};
    mana.outlineWidth = 4.0f;
    mana.outlineColor = {0.3f, 0.2f, 0.1f, 1.0f};
    eng::ScreenObject& art = Child(slot, "artwork", {0.0f, -62.0f}, {250.0f, 150.0f}, Shape::Rect,
                                   {0.18f, 0.16f, 0.2f, 1.0f});
    art.image = "CardArtworks/" + card.name;
    Label(slot, "typeText", {0.0f, 30.0f}, {140.0f, 30.0f}, Text(kTypeKeys[typeIndex]), 20.0f);

    // The flag lines are added to a copy, so the card on offer keeps its own description. They
    // must go in before UpdateCardDescription makes the shown text, and the same copy later
    // supplies the keywords.
    Card shown = card.Copy();
    if (shown.fading) shown.description += "\n[Fading]";
    if (shown.deplete) shown.description += "\n[Deplete]";
    if (shown.unPlayable) shown.description += "\n[Unplayable]";
    eng::ScreenObject& text = Label(slot, "descriptionText", {0.0f, 112.0f}, {260.0f, 130.0f},
                                    shown.UpdateCardDescription(), 22.0f, kWhite);
    text.shape = Shape::RoundedRect;
    text.cornerRadius = 10.0f;
    // The text box takes the type's colour at 60 percent, so the white text stands on a darker
    // shade of the card.
    const Color face = kTypeColours[typeIndex];
    text.color = {face.r * 0.6f, face.g * 0.6f, face.b * 0.6f, 1.0f};
    Label(slot, "levelText", {-80.0f, 190.0f}, {110.0f, 26.0f},
          LanguageManager::Format(Text("cardLevel"), std::to_string(card.level)), 18.0f);

    // The level icon: none at level 1, tier1 to tier3 for levels 2 to 4, tier4 beyond or at the top.
    std::array<eng::ScreenObject*, 4> tiers{};
    // All four icons start hidden, and the choice below shows at most one.
    for (size_t i = 0; i < tiers.size(); ++i) {
        const std::string name = "tier" + std::to_string(i + 1);
        tiers[i] = &Child(slot, name.c_str(), {110.0f, 186.0f}, {40.0f, 40.0f}, Shape::Circle, kPanelRim);
        tiers[i]->visible = false;
    }
    if (card.type != Card::Type::HANDICAP) {
        int tier = -1;
        const FightSession* fight = FightSession::Find();
        // The top level is asked first, so a card whose highest level is 3 gets tier4 rather than
        // tier2. Without a fight or its hook, the level alone decides: level 1 leaves tier at -1
        // and shows nothing, level 3 gives index 1, and level 5 or an impossible level below 1
        // gives index 3.
        if (fight && fight->hooks.isAtMaxLevel && fight->hooks.isAtMaxLevel(card)) tier = 3;
        else if (card.level >= 5 || card.level < 1) tier = 3;
        else if (card.level >= 2) tier = card.level - 2;
        if (tier >= 0) {
            static constexpr std::array<const char*, 3> kSets{"Red", "Blue", "Grey"};
            tiers[static_cast<size_t>(tier)]->visible = true;
            // The picture's name joins the tier and a colour set by type, such as "tier2Blue" for
            // an ability at level 3. There are three sets, so the index is held to the last.
            tiers[static_cast<size_t>(tier)]->image = "tier" + std::to_string(tier + 1) + kSets[std::min<size_t>(typeIndex, 2)];
            tiers[static_cast<size_t>(tier)]->text = std::to_string(tier + 1);
            tiers[static_cast<size_t>(tier)]->fontSize = 24.0f;
        }
    }

    // Keyword panels under the card.
    const std::vector<std::string> keywords = CardKeywords(card, shown.description);
    for (size_t i = 0; i < keywords.size(); ++i) {
        const std::string lower = Lower(keywords[i]);
        // Measured from the card's centre, the panels stand at 280, 400 and 520, 10 units apart.
        // With the card at 860 the third ends at 1435, clear of the skip button, whose top is at
        // 1480.
        const float y = kCardH * 0.5f + 70.0f + static_cast<float>(i) * 120.0f;
        const std::string panelName = "keywordPanel" + std::to_string(i);
        eng::ScreenObject& panel = Child(slot, panelName.c_str(), {0.0f, y}, {kCardW, 110.0f}, Shape::RoundedRect,
                                         {0.10f, 0.09f, 0.12f, 0.95f});
        panel.cornerRadius = 12.0f;
        const std::string titleName = "keywordTitle" + std::to_string(i);
        Label(panel, titleName.c_str(), {0.0f, -34.0f}, {kCardW - 20.0f, 30.0f},
              LanguageManager::Format(Text(lower + ".name")), 22.0f, kPanelRim);
        Label(panel, "keywordDescription", {0.0f, 14.0f}, {kCardW - 24.0f, 70.0f},
              PanelText(Text(lower + ".keyworddescription")), 17.0f, kWhite);
    }
}

// Called from Update and not from the button handlers, so a press never tears down its own button
// from within the handler.
void LootScreen::Rebuild(LootManager& loot) {
    eng::World& world = eng::E().world;
    for (const eng::EntityRef& ref : made_) world.Destroy(ref);
    made_.clear();
    // The old drawing is already gone here, so a blocked loot shows nothing, not even the veil,
    // until a later revision.
    if (loot.isBlocked) return;

    // The veil takes every touch meant for the screen below.
    eng::ScreenObject& veil = Make("Loot:Veil").Screen();
    veil.position = {eng::kCanvasWidth * 0.5f, eng::kCanvasHeight * 0.5f};
    veil.size = {static_cast<float>(eng::kCanvasWidth), static_cast<float>(eng::kCanvasHeight)};
    veil.shape = Shape::Rect;
    veil.color = kVeil;
    veil.touchable = true;

    if (!loot.isPickingReward) {
        eng::ScreenObject& panel = Make("Loot:PopUp").Screen();
        // Three entries give a height of 740, so the panel runs from 530 to 1270. The rows then
        // stand at 740, 900 and 1060, and the last one ends at 1125.
        const float height = 260.0f + static_cast<float>(loot.entries.size()) * 160.0f;
        panel.position = {540.0f, 900.0f};
        panel.size = {820.0f, height};
        panel.shape = Shape::RoundedRect;
        panel.cornerRadius = 36.0f;
        panel.color = kPanel;
        panel.outlineColor = kPanelRim;
        panel.outlineWidth = 5.0f;
        Label(panel, "Title", {0.0f, -height * 0.5f + 80.0f}, {700.0f, 90.0f}, Text("rewards"), 64.0f);
        for (size_t i = 0; i < loot.entries.size(); ++i) {
            const LootManager::LootObject& entry = loot.entries[i];
            // The handler keeps the id and not the entry, since it runs long after this loop and
            // the list may have changed by then. The manager too is looked up at the press.
            const int id = entry.id;
            eng::Entity& e = Make("Loot:Entry" + std::to_string(id));
            e.Add<eng::Button>([id] {
                if (LootManager* l = LootManager::instance) l->OnCollectPressed(id);
            });
            const std::string text = entry.description.empty() ? Text(EntryKey(entry.lootType)) : entry.description;
            eng::ScreenObject& row = e.Screen();
            // Rows are entities of their own and not children of the panel, so they are placed on
            // the canvas. The 540 and 900 repeat the panel's centre and must move with it.
            StyleButton(row, {540.0f, 900.0f - height * 0.5f + 210.0f + static_cast<float>(i) * 160.0f},
                        {700.0f, 130.0f}, {0.22f, 0.20f, 0.26f, 1.0f}, "");
            // The kind is used as an index without a check, so a new kind of loot needs its colour
            // in the table first.
            Child(row, "image", {-290.0f, 0.0f}, {84.0f, 84.0f}, Shape::Circle,
                  kEntryColours[static_cast<size_t>(entry.lootType)]);
            eng::ScreenObject& label = Label(row, "description", {50.0f, 0.0f}, {560.0f, 100.0f}, text, 40.0f, kWhite);
            label.textAlign = eng::TextAlign::Left;
        }
        return;
    }

    // Relics take precedence: while there is one to pick, the cards are not drawn, and this view
    // has no skip or refresh button.
    if (!loot.relicSlots.empty()) {
        Label(Make("Loot:RelicTitle").Screen(), "Text", {540.0f, 520.0f}, {900.0f, 90.0f}, Text("lootBossRelic"), 56.0f);
        for (size_t i = 0; i < loot.relicSlots.size(); ++i) {
            const int slot = static_cast<int>(i);
            eng::Entity& e = Make("Loot:Relic" + std::to_string(slot));
            e.Add<eng::Button>([slot] {
                if (LootManager* l = LootManager::instance) l->OnRelicPicked(slot);
            });
            const std::string name = Lower(RelicTypeName(loot.relicSlots[i]));
            StyleButton(e.Screen(), {540.0f, 760.0f + static_cast<float>(i) * 200.0f}, {760.0f, 170.0f},
                        {0.25f, 0.18f, 0.30f, 1.0f}, Text(name + ".title"));
        }
        return;
    }

    Label(Make("Loot:CardTitle").Screen(), "Text", {540.0f, 520.0f}, {900.0f, 90.0f}, Text("chooseCard"), 60.0f);
    for (int slot = 0; slot < LootManager::kCardSlots; ++slot) {
        const std::optional<Card>& card = loot.cardSlots[static_cast<size_t>(slot)];
        // An empty slot leaves a gap. The other cards keep their places, and the number passed to
        // OnCardPicked still matches the loot's own slot.
        if (!card) continue;
        eng::Entity& e = Make("Loot:Card" + std::to_string(slot));
        e.Add<eng::Button>([slot] {
            if (LootManager* l = LootManager::instance) l->OnCardPicked(slot);
        });
        eng::ScreenObject& face = e.Screen();
        face.position = {kSlotX[static_cast<size_t>(slot)], kSlotY};
        face.touchable = true;
        BuildCardFace(face, *card);
    }
    eng::Entity& skip = Make("Loot:Skip");
    skip.Add<eng::Button>([] {
        if (LootManager* l = LootManager::instance) l->HideCardLoots();
    });
    StyleButton(skip.Screen(), {540.0f, 1540.0f}, {420.0f, 120.0f}, {0.35f, 0.30f, 0.38f, 1.0f}, Text("skip"));
    // Must follow StyleButton, which makes every button touchable. A skip that is not allowed
    // stays in view, faded.
    skip.Screen().touchable = loot.skipAllowed;
    if (!loot.skipAllowed) skip.Screen().color.a = 0.4f;
    // The advert is asked only if the loot offers a refresh, and only at this drawing; one that
    // becomes ready later brings up the button at the next rebuild.
    if (loot.refreshAvailable && RewardedAdvert::Current()->IsRewardedAdAvailable()) {
        eng::Entity& refresh = Make("Loot:Refresh");
        refresh.Add<eng::Button>([] {
            if (LootManager* l = LootManager::instance) l->OnRefreshPressed();
        });
        StyleButton(refresh.Screen(), {540.0f, 1690.0f}, {420.0f, 110.0f}, {0.25f, 0.50f, 0.32f, 1.0f}, Text("refresh"));
    }
}
