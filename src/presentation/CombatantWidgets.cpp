/*
 * Gives the fight's characters their on-screen widgets and copies the fight's state into them.
 * Sync drives it: it builds a character's widgets on first sight, refreshes numbers, statuses and
 * the player's or enemy's own parts, then drops the entries of characters that are gone. Widgets
 * are held as references looked up through Get and tested for null before they are changed, so an
 * object destroyed elsewhere is skipped. Last-shown values are kept beside them, so that text is
 * rewritten only on a change. The coin text, relic columns and slime slots are shown or hidden by
 * separate calls.
 */
#include "presentation/CombatantWidgets.h"

#include "content/BuffDebuffType.h"
#include "engine/Engine.h"
#include "engine/InstancePointers.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "fight/Relic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

thread_local CombatantWidgets* current = nullptr;
// Initialising this constant registers the callback that resets the pointer; its value is not
// read.
[[maybe_unused]] const bool kCombatantWidgetsCleared = eng::InstancePointers::Register([] { current = nullptr; });

// A child of `parent` by name, made when missing.
eng::ScreenObject& Child(eng::ScreenObject& parent, const std::string& name) {
    if (eng::ScreenObject* found = parent.FindChild(name)) return *found;
    return parent.Tree().Create(name, &parent);
}

// A status icon's picture ("Icon") and number ("Text").
void BindStatusIcon(eng::ScreenObject& icon, BuffDebuffType type) {
    if (!icon.FindChild("Icon")) {
        eng::ScreenObject& pic = icon.Tree().Create("Icon", &icon);
        pic.image = "BuffDebuffs/" + std::string(BuffDebuffTypeName(type));
        pic.size = {90.0f, 90.0f};
    }
    if (!icon.FindChild("Text")) {
        eng::ScreenObject& text = icon.Tree().Create("Text", &icon);
        text.position = {30.0f, 30.0f};
        text.fontSize = 36.0f;
    }
}

// The relic columns fade out and stop taking taps where they are not shown.
void SetRelicBar(eng::ScreenObject* bar, bool shown) {
    if (!bar) return;
    bar->color.a = shown ? 1.0f : 0.0f;
    // Touch is set on each descendant through an explicit stack, because the icons inside a column
    // carry their own flag; the alpha is set on the column alone.
    std::vector<eng::ScreenObject*> todo{bar};
    while (!todo.empty()) {
        eng::ScreenObject* o = todo.back();
        todo.pop_back();
        o->touchable = shown;
        for (eng::ScreenObject* c : o->Children()) todo.push_back(c);
    }
}

}  // namespace

CombatantWidgets::CombatantWidgets(eng::ScreenTree& tree) : tree_(tree) { current = this; }

CombatantWidgets::~CombatantWidgets() {
    // With views A then B made, destroying A must leave B current; without this test it would
    // blank the pointer to a living view.
    if (current == this) current = nullptr;
}

CombatantWidgets* CombatantWidgets::Current() { return current; }

const CombatantWidgets::Widgets* CombatantWidgets::Of(const Character& character) const {
    // Null until Sync has built the character's widgets. The pointer leads into the map, so it
    // must not be kept past the Sync that erases the entry.
    auto it = widgets_.find(character.GetEntity().Id());
    return it == widgets_.end() ? nullptr : &it->second;
}

// ---- the frame ---------------------------------------------------------------------------

void CombatantWidgets::Sync() {
    for (Character* c : Character::AllCharacters()) {
        // A character being destroyed is skipped here and counted as gone below, so its widgets
        // are not rebuilt on its way out.
        if (!c || c->GetEntity().IsDestroying()) continue;
        auto it = widgets_.find(c->GetEntity().Id());
        Widgets& w = it != widgets_.end() ? it->second : Build(*c);
        ShowNumbers(*c, w);
        ShowStatuses(*c, w);
        // The isPlayer flag alone picks the cast, here and in Build, so it must agree with the
        // object's real type.
        if (c->isPlayer) ShowPlayer(static_cast<PlayerManager&>(*c), w);
        else ShowEnemy(static_cast<Enemy&>(*c), w);
    }
    // Those gone: their widgets went with their screen objects, the death popup panel goes now.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        const uint64_t id = it->first;
        const auto& all = Character::AllCharacters();
        const bool alive = std::any_of(all.begin(), all.end(), [id](const Character* c) {
            return c && c->GetEntity().Id() == id && !c->GetEntity().IsDestroying();
        });
        if (alive) {
            ++it;
            continue;
        }
        // The panel hangs from the tree's root rather than the player's object, so it has to be
        // destroyed by hand before its reference is erased. An enemy's entry has no panel.
        if (eng::ScreenObject* panel = Get(it->second.resurrectionPanel)) tree_.Destroy(*panel);
        it = widgets_.erase(it);
    }
    // Entries are keyed by the text object's id; those whose text has left the tree go, so the map
    // does not keep growing.
    std::erase_if(statusShown_, [this](const auto& entry) { return tree_.Find(entry.first) == nullptr; });
}

// ---- making the widgets -------------------------------------------------------------------

CombatantWidgets::Widgets& CombatantWidgets::Build(Character& character) {
    // Creates the entry, then fills it. Child returns a widget that already exists under the name,
    // so one laid out beforehand is reused, though its position is set again.
    Widgets& w = widgets_[character.GetEntity().Id()];
    eng::ScreenObject& root = character.GetEntity().Screen();
    eng::ScreenObject& health = Child(root, "HealthBarText");
    health.position = {0.0f, 140.0f};
    eng::ScreenObject& shield = Child(root, "ArmourImage");
    shield.position = {-150.0f, 140.0f};
    shield.image = "UI/armour";
    shield.size = {70.0f, 70.0f};
    eng::ScreenObject& shieldText = Child(shield, "ArmourText");
    eng::ScreenObject& label = Child(root, "CharacterName");
    label.position = {0.0f, -220.0f};
    eng::ScreenObject& container = Child(root, "BuffDebuffContainer");
    container.position = {-120.0f, 200.0f};
    w.healthText = &health;
    w.armourImage = &shield;
    w.armourText = &shieldText;
    w.name = &label;
    w.statusContainer = &container;
    // The counters' icons sit first in the container.
    for (size_t k = 0; k < 2; ++k) {
        // Index 0 is power and 1 toughness, an order that ShowStatuses and StatusPicture rely on.
        const CharacterBuffDebuff& counter = k == 0 ? *character.power : *character.toughness;
        eng::ScreenObject& icon = Child(container, std::string(BuffDebuffTypeName(counter.type)));
        BindStatusIcon(icon, counter.type);
        w.counterIcons[k] = &icon;
    }
    if (character.isPlayer) BuildPlayer(static_cast<PlayerManager&>(character), w);
    else BuildEnemy(static_cast<Enemy&>(character), w);
    return w;
}

void CombatantWidgets::BuildEnemy(Enemy& enemy, Widgets& w) {
    eng::ScreenObject& root = enemy.GetEntity().Screen();
    eng::ScreenObject& icon = Child(root, "Intention");
    icon.position = {0.0f, -190.0f};
    icon.size = {80.0f, 80.0f};
    w.intentionImage = &icon;
    eng::ScreenObject& number = Child(icon, "IntentionText");
    number.position = {60.0f, 0.0f};
    w.intentionNumber = &number;
    eng::ScreenObject& marker = Child(root, "TargetSprite");
    // Sized once from the figure: a 200 by 300 one gets a 240 by 340 marker. The root's size must
    // be set before the first Sync, as later changes are not followed.
    marker.size = {root.size.x + 40.0f, root.size.y + 40.0f};
    w.targetSprite = &marker;
}

void CombatantWidgets::BuildPlayer(PlayerManager& player, Widgets& w) {
    eng::ScreenObject& root = player.GetEntity().Screen();
    eng::ScreenObject& mana = Child(root, "ManaBarText");
    mana.position = {-200.0f, 330.0f};
    w.manaText = &mana;
    eng::ScreenObject& coins = Child(root, "CoinText");
    coins.position = {-150.0f, -1100.0f};
    w.coinText = &coins;
    eng::ScreenObject& left = Child(root, "RelicContainerLeft");
    left.position = {-220.0f, -1000.0f};
    w.relicsLeft = &left;
    eng::ScreenObject& right = Child(root, "RelicContainerRight");
    right.position = {750.0f, -1000.0f};
    w.relicsRight = &right;
    for (int i = 0; i < kSlimeSlots; ++i) {
        const size_t at = static_cast<size_t>(i);
        eng::ScreenObject& slot = Child(root, "SlimeSlot" + std::to_string(i));
        // Slots stand 100 apart: x is -60, 40, 140 and so on. Each filler shares its slot's place,
        // and both stay hidden until ShowSlimeSlots shows them.
        slot.position = {-60.0f + 100.0f * static_cast<float>(i), -230.0f};
        slot.visible = false;
        w.slimeSlots[at] = &slot;
        eng::ScreenObject& filler = Child(root, "EmptyBuffFiller" + std::to_string(i));
        filler.position = slot.position;
        filler.visible = false;
        w.emptyFillers[at] = &filler;
    }
    eng::ScreenObject& panel = Child(tree_.Root(), "ResurrectionPanel");
    panel.visible = false;
    panel.size = {eng::kCanvasWidth, eng::kCanvasHeight};
    panel.position = {eng::kCanvasWidth / 2.0f, eng::kCanvasHeight / 2.0f};
    w.resurrectionPanel = &panel;
    // ArrangePlayerDisplay may have been called before these widgets existed; its stored choice
    // takes effect here.
    ApplyArrangement(w);
}

// ---- showing the numbers ------------------------------------------------------------------

void CombatantWidgets::ShowNumbers(Character& c, Widgets& w) {
    if (c.id == 0) return;  // not set up yet: the texts stay blank
    // The limit includes the combat modifier: a base of 70 with +5 and 40 health left reads "40 /
    // 75".
    const int maxHealth = c.baseMaxHealth + c.combatMaxHealthModifier;
    if (eng::ScreenObject* text = Get(w.healthText); text && w.healthShown.Changed(*text, {c.currentHealth, maxHealth}))
        text->text = std::to_string(c.currentHealth) + " / " + std::to_string(maxHealth);
    if (eng::ScreenObject* text = Get(w.armourText); text && w.armourShown.Changed(*text, {c.currentArmour}))
        text->text = std::to_string(c.currentArmour);
    if (!c.isPlayer)
        if (eng::ScreenObject* label = Get(w.name); label && label->text != c.creatureName) label->text = c.creatureName;
}

void CombatantWidgets::ShowStatusNumber(CharacterBuffDebuff& status, eng::ScreenObject& icon) {
    if (eng::ScreenObject* text = icon.FindChild("Text")) {
        const int shown = status.ShownNumber();
        // Remembers the number last written to each text object. A new entry is written even
        // though its stored value already matches, and zero is shown as blank: 3 gives "3", 0 an
        // empty text.
        auto [it, made] = statusShown_.try_emplace(text->id, shown);
        if (made || it->second != shown) {
            it->second = shown;
            text->text = shown == 0 ? std::string() : std::to_string(shown);
        }
    }
    // A blinking status's picture pulses grey on a 1.2 s wave.
    if (eng::ScreenObject* pic = icon.FindChild("Icon")) {
        if (status.isBlinking && eng::Engine::HasCurrent()) {
            const float elapsed = (static_cast<float>(eng::E().clock.time) - status.relativeTime) / 1.2f;
            float p = std::fmod(elapsed, 1.2f);
            // fmod keeps the sign of its input, so a start time ahead of the clock gives a
            // negative remainder; adding 1.2 brings it back into the wave.
            if (p < 0.0f) p += 1.2f;
            // Works out as 0.3 + |p - 0.6|: 0.9 at p = 0, down to 0.3 at p = 0.6, then up again.
            // Equal red, green and blue make the grey.
            const float v = 1.0f - (0.7f - std::fabs(p - 0.6f));
            pic->color = eng::Color{v, v, v, 1.0f};
        } else if (!status.isBlinking && pic->color != eng::Color{}) {
            pic->color = eng::Color{};
        }
    }
}

void CombatantWidgets::ShowStatuses(Character& c, Widgets& w) {
    eng::ScreenObject* container = Get(w.statusContainer);
    if (!container) return;
    for (size_t k = 0; k < 2; ++k) {
        CharacterBuffDebuff* counter = k == 0 ? c.power.get() : c.toughness.get();
        eng::ScreenObject* icon = Get(w.counterIcons[k]);
        if (!icon) continue;
        // Counter icons stay in the container and are only hidden at zero, so they keep their
        // places when the value comes back.
        icon->visible = counter->X != 0;
        ShowStatusNumber(*counter, *icon);
        if (eng::ScreenObject* text = icon->FindChild("Text"))
            // Gold-green for a gain, red for a loss.
            text->textColor = counter->X > 0   ? eng::Color{0.55f, 0.95f, 0.45f, 1.0f}
                              : counter->X < 0 ? eng::Color{0.95f, 0.3f, 0.3f, 1.0f}
                                               : eng::Color{};
    }
    // Each status's icon joins the container when it is first seen: in order of arrival.
    for (CharacterBuffDebuff* status : c.buffDebuffs) {
        eng::Entity& entity = status->GetEntity();
        eng::ScreenObject* icon = entity.ScreenIfAny();
        // Having no screen object yet marks a status as new. If other code called Screen() on its
        // entity first, the icon would get neither its place in the container nor its picture and
        // text here.
        if (!icon) {
            icon = &entity.Screen();
            icon->SetParent(container);
            BindStatusIcon(*icon, status->type);
        }
        ShowStatusNumber(*status, *icon);
    }
}

void CombatantWidgets::ShowEnemy(Enemy& enemy, Widgets& w) {
    if (eng::ScreenObject* icon = Get(w.intentionImage)) {
        // The health bar, name and intention go at once when the enemy dies; the figure fades.
        icon->visible = enemy.intentionVisible && !enemy.isDead;
        if (enemy.intentionIcon >= 0 && w.shownIntentionIcon != enemy.intentionIcon) {
            w.shownIntentionIcon = enemy.intentionIcon;
            icon->image = "Intentions/" + std::to_string(enemy.intentionIcon);
        }
    }
    if (eng::ScreenObject* number = Get(w.intentionNumber)) {
        // The flag forces the first write, when the remembered damage and repeat could already
        // equal the enemy's.
        if (!w.intentionWritten || w.shownDamage != enemy.intentionDamage || w.shownRepeat != enemy.intentionRepeat) {
            w.intentionWritten = true;
            w.shownDamage = enemy.intentionDamage;
            w.shownRepeat = enemy.intentionRepeat;
            number->text = enemy.IntentionNumberText();
        }
        number->visible = !number->text.empty();
    }
    if (eng::ScreenObject* marker = Get(w.targetSprite)) marker->visible = enemy.isGlowing;
    if (enemy.isDead)
        for (const eng::ScreenRef* ref : {&w.healthText, &w.armourImage, &w.name})
            if (eng::ScreenObject* widget = Get(*ref)) widget->visible = false;
}

void CombatantWidgets::ShowPlayer(PlayerManager& player, Widgets& w) {
    if (player.id != 0)
        if (eng::ScreenObject* text = Get(w.manaText);
            text && w.manaShown.Changed(*text, {player.currentMana, player.baseMaxMana}))
            text->text = std::to_string(player.currentMana) + " / " + std::to_string(player.baseMaxMana);
    if (eng::ScreenObject* text = Get(w.coinText); text && w.coinsShown.Changed(*text, {player.GetCoinAmount()}))
        text->text = std::to_string(player.GetCoinAmount());

    // Relics: the first goes right, then the columns alternate.
    eng::ScreenObject* left = Get(w.relicsLeft);
    eng::ScreenObject* right = Get(w.relicsRight);
    if (left && right)
        for (Relic* relic : player.relics) {
            eng::Entity& entity = relic->GetEntity();
            if (entity.ScreenIfAny()) continue;
            // The shorter column wins and a tie goes right, so from empty columns the order is
            // right, left, right, left.
            eng::ScreenObject* column = left->Children().size() < right->Children().size() ? left : right;
            eng::ScreenObject& icon = entity.Screen();
            icon.SetParent(column);
            // Read after SetParent, so the count includes this icon: the first lands at 0, the
            // second at 120.
            icon.position = {0.0f, 120.0f * static_cast<float>(column->Children().size() - 1)};
            icon.size = {100.0f, 100.0f};
            icon.image = "Relics/" + std::string(RelicTypeName(relic->type));
        }

    // Slimes: placed by age (slot 0 the newest) whenever a new one arrives; an absorbed one
    // leaves the others where they stand.
    const auto inSlot = [&](const eng::ScreenObject* icon) {
        // The id test keeps an unset slot from matching: its lookup gives null, which would equal
        // the parent of an icon that has none.
        return icon && std::any_of(w.slimeSlots.begin(), w.slimeSlots.end(),
                                   [&](const eng::ScreenRef& slot) { return slot.id != 0 && icon->Parent() == Get(slot); });
    };
    // One slime outside the slots makes all of them move to the slot of their index. With A and B
    // in slots 0 and 1, a new N at the front puts N, A, B in 0, 1, 2; if N is then absorbed, no
    // slime is outside, so A and B stay in 1 and 2.
    bool place = false;
    for (CharacterBuffDebuff* slime : player.slimes)
        if (slime && !inSlot(slime->GetEntity().ScreenIfAny())) place = true;
    for (size_t i = 0; i < player.slimes.size(); ++i) {
        CharacterBuffDebuff* slime = player.slimes[i];
        if (!slime) continue;
        eng::Entity& entity = slime->GetEntity();
        // Must be read before Screen() below, which makes the object and would hide that the slime
        // is new.
        const bool made = entity.ScreenIfAny() != nullptr;
        eng::ScreenObject& icon = entity.Screen();
        if (!made) BindStatusIcon(icon, slime->type);
        if (place && i < w.slimeSlots.size())
            if (eng::ScreenObject* slot = Get(w.slimeSlots[i])) {
                icon.SetParent(slot);
                icon.position = {};
            }
        ShowStatusNumber(*slime, icon);
    }

    if (eng::ScreenObject* panel = Get(w.resurrectionPanel)) {
        panel->visible = player.deathPopupOpen;
        if (player.deathPopupOpen) panel->color.a = player.resurrectionPanelAlpha;
    }
}

// ---- lookups and the head-up display -------------------------------------------------------

eng::ScreenObject* CombatantWidgets::StatusPicture(const CharacterBuffDebuff& status) const {
    eng::ScreenObject* icon = nullptr;
    // Counters use the icons Build made for their character; other statuses have one on their own
    // entity. The result is null when a counter has no character or its widgets are not built.
    if (status.isCounter) {
        const Widgets* w = status.character ? Of(*status.character) : nullptr;
        if (w) icon = Get(w->counterIcons[status.type == BuffDebuffType::POWER ? 0 : 1]);
    } else {
        icon = status.GetEntity().ScreenIfAny();
    }
    return icon ? icon->FindChild("Icon") : nullptr;
}

CharacterBuffDebuff* CombatantWidgets::CounterOfIcon(const eng::ScreenObject& object) const {
    // Works from each counter's picture up to its parent, so `object` must be the icon that holds
    // the picture, not the picture itself.
    for (Character* c : Character::AllCharacters())
        for (CharacterBuffDebuff* counter : {c->power.get(), c->toughness.get()})
            if (eng::ScreenObject* pic = StatusPicture(*counter); pic && pic->Parent() == &object) return counter;
    return nullptr;
}

void CombatantWidgets::ShowSlimeSlots(const PlayerManager& player, bool shown) {
    const Widgets* w = Of(player);
    // Before the widgets exist the call has no effect and is not remembered, unlike
    // ArrangePlayerDisplay.
    if (!w) return;
    for (size_t i = 0; i < w->slimeSlots.size(); ++i) {
        if (eng::ScreenObject* slot = Get(w->slimeSlots[i])) slot->visible = shown;
        if (eng::ScreenObject* filler = Get(w->emptyFillers[i])) filler->visible = shown;
    }
}

void CombatantWidgets::ArrangePlayerDisplay(bool coinsShown, std::optional<bool> relicBarsShown) {
    // Stored first, so that BuildPlayer can apply it to widgets made later. An empty
    // relicBarsShown leaves both the stored choice and the columns as they are.
    coinsShown_ = coinsShown;
    if (relicBarsShown) relicBarsShown_ = relicBarsShown;
    if (PlayerManager* player = PlayerManager::instance) {
        auto it = widgets_.find(player->GetEntity().Id());
        if (it == widgets_.end()) return;  // arranged when they are made
        if (eng::ScreenObject* coins = Get(it->second.coinText)) coins->visible = coinsShown;
        if (relicBarsShown) {
            SetRelicBar(Get(it->second.relicsLeft), *relicBarsShown);
            SetRelicBar(Get(it->second.relicsRight), *relicBarsShown);
        }
    }
}

void CombatantWidgets::ApplyArrangement(Widgets& w) {
    if (eng::ScreenObject* coins = Get(w.coinText)) coins->visible = coinsShown_;
    if (relicBarsShown_) {
        SetRelicBar(Get(w.relicsLeft), *relicBarsShown_);
        SetRelicBar(Get(w.relicsRight), *relicBarsShown_);
    }
}
