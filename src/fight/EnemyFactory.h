#pragma once
// Which class implements each enemy, by class name ("BlueGeonid"), and the making of one enemy
// from its class and definition. The enemy catalogue is one table for the whole process, built
// on first use by an explicit call (self-registering globals in a static library are dropped by
// the linker); a game that registers a class of its own gets its own copy (fight/SharedTable.h).
#include "engine/Entity.h"
#include "engine/ScreenObject.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Enemy;

class EnemyFactory {
public:
    using Attach = std::function<Enemy&(eng::Entity&)>;

    template <class T>
    static Attach AttachOf() {
        return [](eng::Entity& e) -> Enemy& { return e.template Add<T>(); };
    }
    template <class T>
    static void Register(const std::string& className) {
        Register(className, AttachOf<T>());
    }
    static void Register(const std::string& className, Attach attach);
    static bool IsRegistered(const std::string& className);
    static std::vector<std::string> ClassNames();  // sorted

    // Adds the class's component to `entity`; nullptr (logged) for an unknown class.
    static Enemy* AttachTo(const std::string& className, eng::Entity& entity);

    // A new enemy entity in the scene: the class's component, the definition's numbers and
    // moves, a screen object at the canvas position (size 260 x 300), and an
    // animated figure when the definition has one. The enemy sets itself up on its first
    // frame. nullptr (logged, nothing left behind) for an unknown class or a missing or bad
    // definition.
    static Enemy* Spawn(const std::string& className, const std::string& definitionName, eng::Vec2 position,
                        const std::string& sceneName);

    static constexpr float kWidth = 260.0f;
    static constexpr float kHeight = 300.0f;

    // The classes by name.
    using Registry = std::map<std::string, Attach>;
    // The catalogue's classes (enemies/), built once, shared by every game on every thread.
    static const Registry& Catalogue();

private:
    static const Registry& Entries();
};

// The enemy classes of the catalogue (enemies/).
EnemyFactory::Registry EnemyCatalogue();
