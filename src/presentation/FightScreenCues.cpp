// The fight screen's ears for the game's cues (fight/FightCues.h): one listener entity, made
// with the screen and gone with it, hears every cue on the bus and has the screen show or play
// it; and the flashes of statuses and of the player's armour.
#include "presentation/FightScreen.h"

#include "engine/Engine.h"
#include "fight/BoardManager.h"
#include "fight/Character.h"
#include "fight/CharacterBuffDebuff.h"
#include "fight/Enemy.h"
#include "fight/PlayerManager.h"
#include "presentation/SoundManager.h"

#include <algorithm>

namespace {

using Cue = fightcues::Cue;

// The pointer form of any_cast gives null for an empty payload or one holding another type, where
// the value form would throw. The match is exact: the poster must have stored a `const T*`, and a
// plain `T*` would come back as null and the cue would be dropped.
template <class T>
const T* Data(const eng::Payload& data) {
    const T* const* p = std::any_cast<const T*>(&data);
    return p ? *p : nullptr;
}

SoundManager* Sound() { return SoundManager::instance; }

// Keeps no state of its own. Each handler looks up the screen or the sound manager when the cue
// arrives, so a cue that comes while there is none is dropped.
class ScreenCueListener : public eng::Component {
public:
    // The payload names only the character, so which cue was heard is carried by the template
    // argument: each cue gets its own instantiation.
    template <Cue C>
    void Hear(const eng::Payload& data) {
        const Character* character = Data<Character>(data);
        if (character && FightScreen::instance) FightScreen::instance->PlayCue(C, *character);
    }
    void OnProcEffect(const eng::Payload& data) {
        const CharacterBuffDebuff* status = Data<CharacterBuffDebuff>(data);
        if (status && FightScreen::instance) FightScreen::instance->FlashStatus(*status);
    }
    void OnArmourGained() {
        if (FightScreen::instance) FightScreen::instance->FlashPlayerArmour();
    }
    void OnOpenZoomPanel(const eng::Payload& data) {
        const fightcues::ZoomPanelRequest* request = Data<fightcues::ZoomPanelRequest>(data);
        if (request && FightScreen::instance) FightScreen::instance->OpenZoomPanel(*request);
    }
    void OnShowBuffDebuffGroup(const eng::Payload& data) {
        const Enemy* enemy = Data<Enemy>(data);
        if (enemy && FightScreen::instance) FightScreen::instance->OpenEnemyPanels(*enemy);
    }
    // Unlike the other payloads, this one holds its value rather than a pointer to it, so the cast
    // asks for bool itself and the result points into the payload.
    void OnSetHandVisible(const eng::Payload& data) {
        const bool* shown = std::any_cast<bool>(&data);
        if (shown && FightScreen::instance) FightScreen::instance->SetHandVisible(*shown);
    }
    void OnDrawCardSound() {
        if (Sound()) Sound()->PlayDrawCard();
    }
    void OnButtonClickSound() {
        if (Sound()) Sound()->PlayButtonClickSound();
    }

    // The table is built on the first call and then shared by all listeners. The seven handlers
    // named here are the same seven that ListenToCues subscribes one by one, so keep the two lists
    // in step.
    const eng::HandlerTable& Handlers() const override {
        static const eng::HandlerTable table = [] {
            eng::HandlerTable t = eng::HandlerTable::Of<ScreenCueListener>();
            fightcues::AddCueHandlers<ScreenCueListener>(t)
                .On<&ScreenCueListener::OnProcEffect>("OnProcEffect")
                .On<&ScreenCueListener::OnArmourGained>("OnArmourGained")
                .On<&ScreenCueListener::OnOpenZoomPanel>("OnOpenZoomPanel")
                .On<&ScreenCueListener::OnShowBuffDebuffGroup>("OnShowBuffDebuffGroup")
                .On<&ScreenCueListener::OnSetHandVisible>("OnSetHandVisible")
                .On<&ScreenCueListener::OnDrawCardSound>("OnDrawCardSound")
                .On<&ScreenCueListener::OnButtonClickSound>("OnButtonClickSound");
            return t;
        }();
        return table;
    }
};

// A flash: the icon brightens in place while a ring spreads from it; it ends early when its
// owner (the status, or a counter's holder) goes, as the icon it lights goes with it.
class ProcFlash : public eng::Component {
public:
    static constexpr float kLife = 0.45f;
    eng::EntityRef owner;
    bool owned = false;

    void Update() override {
        // An empty reference looks the same whether the owner has gone or there never was one;
        // `owned` tells them apart. Without it the armour flash, which is given no owner, would
        // end on its first update.
        if (owned && !owner) {
            GetEntity().GetWorld().Destroy(GetEntity());
            return;
        }
        // Unscaled time keeps the flash at its own pace whatever the game's time scale is.
        const float dt = GetEntity().GetWorld().GetEngine().clock.unscaledDeltaTime;
        age_ += dt;
        eng::ScreenObject& so = GetEntity().Screen();
        // t runs from 0 to 1 over the flash's life. Halfway, at 0.225 s, the icon's alpha is 0.45
        // and the ring of a 64-unit icon is 64 * 1.7 = 108.8 units wide; at the end it reaches
        // 153.6.
        const float t = std::min(age_ / kLife, 1.0f);
        so.color.a = 0.9f * (1.0f - t);
        // The ring is made on the first update and found again as the first child, so no other
        // child may be put before it.
        if (so.Children().empty()) {
            eng::ScreenObject& ring = so.Tree().Create("FlashRing", &so);
            ring.shape = eng::Shape::Circle;
            ring.color = {1.0f, 0.95f, 0.7f, 0.0f};
            ring.outlineColor = {1.0f, 0.95f, 0.7f, 1.0f};
        }
        eng::ScreenObject* ring = so.Children().front();
        const float d = so.size.x * (1.0f + 1.4f * t);
        ring->size = {d, d};
        ring->outlineWidth = 6.0f;
        ring->color.a = 0.05f;  // the ring is its outline; an object's alpha also fades that
        if (age_ >= kLife) GetEntity().GetWorld().Destroy(GetEntity());
    }

private:
    float age_ = 0.0f;
};

}  // namespace

// Puts the listener on an entity of its own and ties every subscription to that entity. The cues
// subscribed singly are those with a handler of their own; the rest go through SubscribeToCues.
void FightScreen::ListenToCues() {
    eng::Entity& entity = engine_->world.Create("ScreenCueListener");
    entity.Add<ScreenCueListener>();
    ObserverManager& bus = ObserverManager::GetInstance();
    fightcues::SubscribeToCues<ScreenCueListener>(entity);
    bus.Subscribe<&ScreenCueListener::OnProcEffect>(ObserverManager::Key(Cue::PROCEFFECT), entity);
    bus.Subscribe<&ScreenCueListener::OnArmourGained>(ObserverManager::Key(Cue::ONARMOURGAINED), entity);
    bus.Subscribe<&ScreenCueListener::OnOpenZoomPanel>(ObserverManager::Key(Cue::OPENZOOMPANEL), entity);
    bus.Subscribe<&ScreenCueListener::OnShowBuffDebuffGroup>(ObserverManager::Key(Cue::SHOWBUFFDEBUFFGROUP), entity);
    bus.Subscribe<&ScreenCueListener::OnSetHandVisible>(ObserverManager::Key(Cue::SETHANDVISIBLE), entity);
    bus.Subscribe<&ScreenCueListener::OnDrawCardSound>(ObserverManager::Key(Cue::DRAWCARDSOUND), entity);
    bus.Subscribe<&ScreenCueListener::OnButtonClickSound>(ObserverManager::Key(Cue::BUTTONCLICKSOUND), entity);
    cueListener_ = eng::EntityRef(&entity);
}

void FightScreen::FlashStatus(const CharacterBuffDebuff& status) {
    // One flash per status: a new one ends the last.
    if (auto last = statusFlashes_.find(&status); last != statusFlashes_.end()) {
        engine_->world.Destroy(last->second);
        statusFlashes_.erase(last);
    }
    // A flash that runs out destroys its entity but leaves its entry in the map, so dead entries
    // are swept out here, whenever another status flashes.
    std::erase_if(statusFlashes_, [](const auto& entry) { return !entry.second; });
    // A status flashes the moment it arrives: its icon is made now if the frame has not yet.
    eng::ScreenObject* icon = widgets_->StatusPicture(status);
    if (!icon) {
        widgets_->Sync();
        icon = widgets_->StatusPicture(status);
    }
    // By now the status's previous flash has already been ended, even if no new one follows.
    if (!PlayerManager::instance || !icon) return;
    // A counter (POWER, TOUGHNESS) has no entity of its own: it flashes beside its icon, under
    // its holder.
    eng::ScreenObject* parent = status.isCounter ? icon->Parent() : &status.GetEntity().Screen();
    const eng::Entity* owner = status.isCounter ? (status.character ? &status.character->GetEntity() : nullptr)
                                                : &status.GetEntity();
    // The flash takes the icon's picture and its place on the canvas once. It hangs beside the
    // icon or under the status, not under the icon itself, hence the world position.
    statusFlashes_[&status] = Flash(icon->image, icon->WorldPosition(), parent, owner);
}

// The sound comes after the checks, so it is heard only when there is a badge to flash. No
// reference is kept, so unlike status flashes, two quick gains can overlap.
void FightScreen::FlashPlayerArmour() {
    PlayerManager* player = PlayerManager::instance;
    if (!player || !BoardManager::instance) return;
    const CombatantWidgets::Widgets* widgets = widgets_->Of(*player);
    eng::ScreenObject* armour = widgets ? widgets->armourImage.Get(engine_->screens) : nullptr;
    if (!armour) return;
    if (Sound()) Sound()->PlayArmorGainSound();
    Flash("UI/armour", armour->WorldPosition(), nullptr, {});
}

eng::EntityRef FightScreen::Flash(const std::string& sprite, eng::Vec2 position, eng::ScreenObject* parent,
                                  const eng::EntityRef& owner) {
    eng::Entity& entity = engine_->world.Create("ProcFlash");
    ProcFlash& flash = entity.Add<ProcFlash>();
    flash.owner = owner;
    flash.owned = owner.Id() != 0;
    eng::ScreenObject& so = entity.Screen();
    // The parent is set before the world position, so that the position holds under the parent the
    // flash ends up with.
    so.SetParent(parent ? parent : &engine_->screens.Root());
    so.SetWorldPosition(position);
    so.size = {64.0f, 64.0f};
    so.image = sprite;
    so.color.a = 0.9f;
    return eng::EntityRef(&entity);
}
