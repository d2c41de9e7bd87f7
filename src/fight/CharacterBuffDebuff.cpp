/*
 * Counts a status up and down within its limits, announces its flashes and close-ups to the
 * screen, and picks the class that implements each type. StatusFactory builds the object and
 * stamps its type, while CopyTemplate brings the flags and texts. The first Update then subscribes
 * it and shows its first flash. Removal goes through the holder, and OnDestroy cuts the link from
 * both sides. Registrations live in the fight session, so a lookup depends on the current
 * FightSession.
 */
#include "fight/CharacterBuffDebuff.h"

#include "content/StatusTemplates.h"
#include "core/GameSession.h"
#include "engine/Engine.h"
#include "fight/BoardManager.h"
#include "fight/Character.h"
#include "fight/FightCues.h"
#include "fight/FightSession.h"

#include <cmath>
#include <cstdlib>

// ---- behaviour ----------------------------------------------------------------------

void CharacterBuffDebuff::RemoveBuffDebuff() {
    if (character) character->RemoveBuffDebuff(this);
}

// Takes a long long so that callers can add two ints without overflow before the limits apply: 990
// + 50 gives 1040 and returns 999, -990 - 50 returns -999.
int CharacterBuffDebuff::ClampX(long long value) {
    if (value > kMaxX) value = kMaxX;
    if (value < kMinX + 1) value = kMinX;  // below -998 reads as the floor
    return static_cast<int>(value);
}

void CharacterBuffDebuff::AddAmount(int amount) { X = ClampX(static_cast<long long>(X) + amount); }

void CharacterBuffDebuff::DecreaseAndRemoveIfZero() {
    // Only a player's status gets this grace call. With X = 2 the player's status goes on the
    // third call, an enemy's on the second.
    if (isFirstTurn && character && character->isPlayer) {
        isFirstTurn = false;
        return;
    }
    X = ClampX(static_cast<long long>(X) - 1);
    // A count that has run out ends the status, also one that was already at 0 or below: left
    // in place it would count on for ever and still answer "has WEAK".
    if (X <= 0) RemoveBuffDebuff();
}

// The two flags are independent: with showEffectOnProc and ignoreProcEffect both set, the sound
// still plays but ShowEffect posts no flash.
void CharacterBuffDebuff::Proc() {
    if (!showEffectOnProc) return;
    if (character) character->PlayCue(fightcues::Cue::PROCSOUND);
    ShowEffect();
}

void CharacterBuffDebuff::OnBuffDebuffPressed() { OpenZoomPanel(0); }

void CharacterBuffDebuff::OpenZoomPanel(int mode) {
    BoardManager* board = BoardManager::instance;
    if (!board || board->selectedCard) return;
    board->previousHoveredCharacter = nullptr;
    // The request lives on this stack frame, so a listener must not keep the pointer after this
    // function returns.
    const fightcues::ZoomPanelRequest request{.status = this, .keywordMode = mode, .keyword = {}};
    fightcues::Post(fightcues::Cue::OPENZOOMPANEL, &request);
}

void CharacterBuffDebuff::OpenKeywordZoomPanel(const std::string& keyword) {
    BoardManager* board = BoardManager::instance;
    if (!board || board->selectedCard) return;
    board->previousHoveredCharacter = nullptr;
    const fightcues::ZoomPanelRequest request{.status = this, .keyword = keyword};
    fightcues::Post(fightcues::Cue::OPENZOOMPANEL, &request);
}

// ---- helpers ------------------------------------------------------------------------

bool CharacterBuffDebuff::IsDebuff() const { return isDebuff ? X >= 0 : X < 0; }

void CharacterBuffDebuff::StartBlink() {
    // Without a running engine the blink starts at time 0 instead of reading a clock that does not
    // exist.
    relativeTime = eng::Engine::HasCurrent() ? static_cast<float>(eng::E().clock.time) : 0.0f;
    isBlinking = true;
}

void CharacterBuffDebuff::ShowEffect() {
    if (!ignoreProcEffect) fightcues::Post(fightcues::Cue::PROCEFFECT, static_cast<const CharacterBuffDebuff*>(this));
}

// Leaves X, the holder, isFirstTurn and isCounter alone, since those belong to the single status
// and not to its type.
void CharacterBuffDebuff::CopyTemplate(const StatusTemplate& from) {
    type = from.type;
    isDebuff = from.isDebuff;
    isSlime = from.isSlime;
    slimeX = from.slimeX;
    ignoreProcEffect = from.ignoreProcEffect;
    showEffectOnProc = from.showEffectOnProc;
    name = from.name;
    description = from.description;
}

// ---- engine -------------------------------------------------------------------------

void CharacterBuffDebuff::Update() {
    if (!subscribed_) {
        // First frame: a status created during an event does not hear that same event.
        subscribed_ = true;
        // Subscribe is virtual and runs before the first flash, so a subclass has its starting
        // values by then.
        Subscribe();
    }
    if (!isInitialEffectProcced) {
        isInitialEffectProcced = true;
        ShowEffect();
    }
    StopUpdates();  // its first frame was all its frame work
}

void CharacterBuffDebuff::OnDestroy() {
    // The holder may still list it when the world goes down first.
    if (character) {
        auto& list = character->buffDebuffs;
        // Nothing is erased when the holder has already dropped this status from its list. Code
        // looping over buffDebuffs must allow for the list shrinking here.
        std::erase(list, this);
    }
    character = nullptr;
}

eng::HandlerTable CharacterBuffDebuff::BuffDebuffHandlerTable() {
    return eng::HandlerTable::Of<CharacterBuffDebuff>()
        .On<&CharacterBuffDebuff::Proc>("Proc")
        .On<&CharacterBuffDebuff::RemoveBuffDebuff>("RemoveBuffDebuff");
}

const eng::HandlerTable& CharacterBuffDebuff::Handlers() const {
    // Built on the first call and shared by all plain statuses; a subclass with more handlers
    // needs its own override and table.
    static const eng::HandlerTable table = BuffDebuffHandlerTable();
    return table;
}

// ---- factory ------------------------------------------------------------------------

const StatusFactory::Registry& StatusFactory::Entries() { return FightSession::Current().statusClasses.Read(); }

StatusFactory::Registry& StatusFactory::OwnEntries() { return FightSession::Current().statusClasses.Write(); }

void StatusFactory::Register(BuffDebuffType type, Attach attach, Make make) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kBuffDebuffTypeCount) return;
    // Replaces an earlier registration of the same type; a type outside the table is ignored.
    OwnEntries()[static_cast<size_t>(i)] = Entry{std::move(attach), std::move(make)};
}

void StatusFactory::Unregister(BuffDebuffType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= kBuffDebuffTypeCount) return;
    // An entry with both functions empty sends AttachTo and Create back to the plain base class.
    OwnEntries()[static_cast<size_t>(i)] = Entry{};
}

bool StatusFactory::IsRegistered(BuffDebuffType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kBuffDebuffTypeCount && static_cast<bool>(Entries()[static_cast<size_t>(i)].attach);
}

CharacterBuffDebuff& StatusFactory::AttachTo(BuffDebuffType type, eng::Entity& entity) {
    // IsRegistered also checks the range, so the index is valid whenever attach is called.
    CharacterBuffDebuff& status =
        IsRegistered(type) ? Entries()[static_cast<size_t>(type)].attach(entity) : entity.Add<CharacterBuffDebuff>();
    // Set after construction because a new status starts as POWER, whatever class was attached.
    status.type = type;
    return status;
}

std::unique_ptr<CharacterBuffDebuff> StatusFactory::Create(BuffDebuffType type) {
    std::unique_ptr<CharacterBuffDebuff> status;
    const int i = static_cast<int>(type);
    // Tests make on its own, since IsRegistered looks only at attach: a type registered without
    // make gets a plain status here. So does a make that returns null.
    if (i >= 0 && i < kBuffDebuffTypeCount && Entries()[static_cast<size_t>(i)].make)
        status = Entries()[static_cast<size_t>(i)].make();
    if (!status) status = std::make_unique<CharacterBuffDebuff>();
    status->type = type;
    return status;
}
