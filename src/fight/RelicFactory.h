#pragma once
// Which class implements each relic type. The relic catalogue registers its subclasses from an
// explicit registration call at start-up (self-registering globals in a static library are
// dropped by the linker); a type without a registration is a plain Relic. The relic keeps its
// type and X; templates (names, pools, class flags) are filled in by the relic table.
#include "content/RelicType.h"
#include "fight/Relic.h"

#include <array>
#include <functional>

namespace eng {
class Entity;
}

class RelicFactory {
public:
    using Attach = std::function<Relic&(eng::Entity&)>;

    template <class T>
    static void Register(RelicType type) {
        Register(type, [](eng::Entity& e) -> Relic& { return e.Add<T>(); });
    }
    static void Register(RelicType type, Attach attach);
    static void Unregister(RelicType type);
    static bool IsRegistered(RelicType type);

    // Adds the relic component of the type to `entity` and sets its type.
    static Relic& Create(RelicType type, eng::Entity& entity);

    // Index = relic type.
    using Registry = std::array<Attach, kRelicTypeCount>;
    // No relic type has a class of its own yet: an empty table shared by every game.
    static const Registry& Catalogue();

private:
    static const Registry& Entries();
    static Registry& OwnEntries();  // this game's copy, made on its first change
};
