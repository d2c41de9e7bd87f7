#pragma once
// One status on one combatant: a signed number X and a type, shown as an icon. Each status is
// a component on its own entity (the icon), because a status subscribes to the bus by itself
// and its subscriptions must end when it is removed. The 76 types share this base; a type
// with behaviour of its own registers a subclass with StatusFactory (the status catalogue),
// every other type is a plain CharacterBuffDebuff created from its template.
//
// Owns: X (always within -999..999), the template flags, whether its icon blinks. The screen
// draws the icon (its own entity's screen object) and its number (ShownNumber).
// Called by: Character (creation, stacking, barrier use, removal), the effect queue (named
// handlers "Proc" and "RemoveBuffDebuff"), the bus (the handlers a subclass subscribes).
// Never: changes the fight directly from an event handler; a subclass queues effect lines
// with itself as callback and "Proc" as method.
//
// Lifecycle of a subclass, in order: OnApplied() right after creation (X is the first
// amount) -> Subscribe() on its first frame (take starting values, subscribe handlers with
// the status entity as subscriber) -> AddAmount() on every later application ->
// OnRemoved() when it is taken off its holder (not when the holder itself goes away).
#include "content/BuffDebuffType.h"
#include "engine/Entity.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class Character;
struct StatusTemplate;

class CharacterBuffDebuff : public eng::Component {
public:
    using Type = BuffDebuffType;
    static constexpr int kMaxX = 999;
    static constexpr int kMinX = -999;

    CharacterBuffDebuff() = default;
    ~CharacterBuffDebuff() override = default;
    CharacterBuffDebuff(const CharacterBuffDebuff&) = delete;
    CharacterBuffDebuff& operator=(const CharacterBuffDebuff&) = delete;

    // ---- state (the flags come from the type's template)
    int X = 0;
    int slimeX = 0;            // slime forms: base strength of the form's action
    Type type = Type::POWER;
    bool isDebuff = false;     // harmful while X >= 0
    bool isSlime = false;
    bool ignoreProcEffect = false;  // never flash
    bool showEffectOnProc = false;  // Proc plays the proc sound and flashes
    Character* character = nullptr;  // the holder; nullptr once the holder is gone
    bool isFirstTurn = true;
    bool isCounter = false;    // the holder's permanent POWER or TOUGHNESS (no entity)
    std::string name;          // localised title
    std::string description;   // localised description

    // ---- display
    bool isInitialEffectProcced = false;
    float relativeTime = 0.0f;  // when the blink began (scaled time)
    bool isBlinking = false;

    // ---- behaviour (virtual, in the order the game calls them)
    // Takes the status off its holder and destroys it.
    virtual void RemoveBuffDebuff();
    // X <- min(X + amount, 999), then -999 when below -998.
    virtual void AddAmount(int amount);
    // Counts down by one and removes the status once X is 0 or below. The first call on a
    // player's status only clears isFirstTurn (a debuff given during the enemy turn lasts
    // through the next player turn).
    virtual void DecreaseAndRemoveIfZero();
    // Fires: with showEffectOnProc, the proc sound and the flash.
    virtual void Proc();
    // The icon was tapped: the board's status close-up (mode 0).
    virtual void OnBuffDebuffPressed();
    // The number the icon shows (X unless the status counts something else).
    virtual int ShownNumber() const { return X; }

    // ---- hooks for the status catalogue (all do nothing in the base)
    virtual void OnApplied() {}
    virtual void Subscribe() {}
    virtual void OnRemoved() {}

    // ---- helpers
    // Hurts its holder now: a debuff with X >= 0 or a buff with X < 0.
    bool IsDebuff() const;
    // Would an application of `amount` be beneficial? (buff with amount >= 0, debuff below 0)
    static bool IsBeneficialChange(bool isDebuffType, int amount) { return isDebuffType ? amount < 0 : amount >= 0; }
    static int ClampX(long long value);
    void StartBlink();
    void EndBlink() { isBlinking = false; }
    void ShowEffect();   // the flash, unless ignoreProcEffect
    void CopyTemplate(const StatusTemplate& from);

    // The flash of a status and its close-up are posted for the screen (fight/FightCues.h).

    // ---- engine
    void Update() final;  // the first frame only: subscription and the first flash
    void OnDestroy() override;
    const eng::HandlerTable& Handlers() const override;

protected:
    // The close-up, with its keywords shown as `mode` asks (the language's keyword modes), or
    // with a keyword's own panel below; only while a board exists and no hand card is held.
    void OpenZoomPanel(int mode);
    void OpenKeywordZoomPanel(const std::string& keyword);
    // "Proc" and "RemoveBuffDebuff", for a subclass to extend with its own handlers.
    static eng::HandlerTable BuffDebuffHandlerTable();

private:
    bool subscribed_ = false;
};

// Which class implements each status type. The catalogue registers its subclasses from an
// explicit registration function at start (self-registering globals in a static library are
// dropped by the linker). A type without a registration is a plain CharacterBuffDebuff.
class StatusFactory {
public:
    using Attach = std::function<CharacterBuffDebuff&(eng::Entity&)>;
    using Make = std::function<std::unique_ptr<CharacterBuffDebuff>()>;

    template <class T>
    static void Register(BuffDebuffType type) {
        Register(type, [](eng::Entity& e) -> CharacterBuffDebuff& { return e.Add<T>(); },
                 [] { return std::unique_ptr<CharacterBuffDebuff>(std::make_unique<T>()); });
    }
    // `attach` adds the status component to a status entity; `make` builds one without an
    // entity (the POWER and TOUGHNESS counters).
    static void Register(BuffDebuffType type, Attach attach, Make make);
    static void Unregister(BuffDebuffType type);
    static bool IsRegistered(BuffDebuffType type);

    static CharacterBuffDebuff& AttachTo(BuffDebuffType type, eng::Entity& entity);
    static std::unique_ptr<CharacterBuffDebuff> Create(BuffDebuffType type);

    struct Entry {
        Attach attach;
        Make make;
    };
    // Index = status type.
    using Registry = std::array<Entry, kBuffDebuffTypeCount>;
    // The status catalogue's classes, built once, shared by every game on every thread.
    static const Registry& Catalogue();

private:
    static const Registry& Entries();
    static Registry& OwnEntries();  // this game's copy, made on its first change
};
