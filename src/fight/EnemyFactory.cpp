/*
 * Makes enemies from a class name and a definition name. Lookups read the current fight session's
 * table, so Register affects the running game while the process-wide catalogue stays as built.
 * Spawn settles both names before it creates an entity, then attaches the component, gives it its
 * place and figure, and applies the definition last; a failure from there on destroys the entity
 * again.
 */
#include "fight/EnemyFactory.h"

#include "content/EnemyDefinition.h"
#include "core/GameSession.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SkeletonAnimation.h"
#include "fight/Enemy.h"
#include "fight/FightSession.h"

const EnemyFactory::Registry& EnemyFactory::Catalogue() {
    // A function-local static is built once, on the first call, even when several threads arrive
    // together; after that it is only read.
    static const Registry catalogue = EnemyCatalogue();
    return catalogue;
}

const EnemyFactory::Registry& EnemyFactory::Entries() { return FightSession::Current().enemyClasses.Read(); }

void EnemyFactory::Register(const std::string& className, Attach attach) {
    // Registering a name that already exists replaces its entry.
    FightSession::Current().enemyClasses.Write()[className] = std::move(attach);
}

bool EnemyFactory::IsRegistered(const std::string& className) { return Entries().count(className) != 0; }

std::vector<std::string> EnemyFactory::ClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, attach] : Entries()) names.push_back(name);
    return names;
}

Enemy* EnemyFactory::AttachTo(const std::string& className, eng::Entity& entity) {
    auto it = Entries().find(className);
    if (it == Entries().end()) {
        eng::LogError("no enemy class '{}'", className);
        return nullptr;
    }
    return &it->second(entity);
}

Enemy* EnemyFactory::Spawn(const std::string& className, const std::string& definitionName, eng::Vec2 position,
                           const std::string& sceneName) {
    if (!IsRegistered(className)) {
        eng::LogError("no enemy class '{}': the enemy is skipped", className);
        return nullptr;
    }
    eng::Engine& engine = eng::E();
    // The shared pointer is held to the end of the call, so the definition outlives each use
    // below.
    const std::shared_ptr<const EnemyDefinition> definition = EnemyDefinition::Shared(engine.assets, definitionName);
    if (!definition) {
        eng::LogError("enemy {} has no usable definition '{}': the enemy is skipped", className, definitionName);
        return nullptr;
    }
    eng::Entity& entity = engine.world.Create(className, sceneName);
    eng::ScreenObject& screen = entity.Screen();
    screen.position = position;
    screen.size = {kWidth, kHeight};
    Enemy* enemy = AttachTo(className, entity);
    if (enemy) enemy->slot = {position, screen.size};
    // The figure is attached before ApplyDefinition runs, so the enemy already has its slot and
    // figure by then.
    if (enemy && definition->hasFigure) {
        eng::SkeletonAnimation& figure = entity.Add<eng::SkeletonAnimation>();
        for (const auto& [name, seconds] : definition->animationDurations) figure.SetDuration(name, seconds);
        enemy->figure = &figure;
    }
    if (!enemy || !enemy->ApplyDefinition(*definition)) {
        eng::LogError("enemy {} cannot be made from '{}': the enemy is skipped", className, definitionName);
        if (enemy) enemy->isDead = true;  // never acts or answers in the frame before it goes
        engine.world.Destroy(entity);
        return nullptr;
    }
    return enemy;
}
