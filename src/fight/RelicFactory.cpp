/*
 * Builds relics through a table of attach functions indexed by relic type and kept in the fight
 * session. Lookups go through the table's Read side and changes through its Write side, and both
 * check the range before indexing.
 */
#include "fight/RelicFactory.h"

#include "core/GameSession.h"
#include "engine/Entity.h"
#include "engine/Log.h"
#include "fight/FightSession.h"

namespace {
bool InRange(RelicType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < kRelicTypeCount;
}
}  // namespace

const RelicFactory::Registry& RelicFactory::Catalogue() {
    static const Registry none{};
    return none;
}

const RelicFactory::Registry& RelicFactory::Entries() { return FightSession::Current().relicClasses.Read(); }

RelicFactory::Registry& RelicFactory::OwnEntries() { return FightSession::Current().relicClasses.Write(); }

void RelicFactory::Register(RelicType type, Attach attach) {
    if (!InRange(type)) {
        eng::LogError("RelicFactory: relic type {} is out of range", static_cast<int>(type));
        return;
    }
    OwnEntries()[static_cast<size_t>(type)] = std::move(attach);
}

void RelicFactory::Unregister(RelicType type) {
    if (InRange(type)) OwnEntries()[static_cast<size_t>(type)] = nullptr;
}

bool RelicFactory::IsRegistered(RelicType type) {
    // The range check comes first, so an out-of-range type never indexes the table.
    return InRange(type) && static_cast<bool>(Entries()[static_cast<size_t>(type)]);
}

Relic& RelicFactory::Create(RelicType type, eng::Entity& entity) {
    Relic* relic = nullptr;
    if (IsRegistered(type))
        relic = &Entries()[static_cast<size_t>(type)](entity);
    else
        relic = &entity.Add<Relic>();
    // Set for both branches, so an attach function need not fill it in.
    relic->type = type;
    return *relic;
}
