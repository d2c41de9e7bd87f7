#pragma once
// Scenes: named factories that build a screen's entities (and, through them, its screen
// objects). Loads and unloads are additive and asynchronous, like the engine the game was
// made for: an operation requested in one frame completes in the scene-ops step of a later
// frame, one operation per frame, in request order. The caller keeps the returned SceneOp
// and polls isDone once per frame.
//
// A factory tags everything it makes with the scene name, so that unloading can find it:
//   scenes.Register("MapScene", [](eng::Engine& e, const std::string& scene) {
//       auto& map = e.scenes.CreateIn(scene, "MapManager");   // same as e.world.Create("MapManager", scene)
//       map.Add<MapManager>();
//   });
// Screen objects of a scene belong to its entities (Entity::Screen() or children created
// under it), so they go with them. Unloading destroys every entity whose `scene` is the name,
// before the operation reports done. Entities with an empty scene are never unloaded.
//
// Failures are logged and never stop the game: an unknown name completes with failed = true;
// loading a scene that is already loaded only warns (the factory does not run twice);
// unloading a scene that is not loaded warns and completes with failed = true; a factory that
// throws is logged, what it built so far is destroyed and the load fails.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;
class Entity;

struct SceneOp {
    bool isDone = false;
    std::string scene;
    bool failed = false;
};

class SceneManager {
public:
    using Factory = std::function<void(Engine&, const std::string& sceneName)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void Register(std::string name, Factory factory);  // a second registration replaces the first
    bool IsRegistered(const std::string& name) const;

    // Factories made once and read by many games (the boot's screens, which keep no state of
    // their own); a name registered on this manager comes before the table's.
    using FactoryTable = std::map<std::string, Factory, std::less<>>;
    void UseShared(std::shared_ptr<const FactoryTable> table) { shared_ = std::move(table); }

    std::shared_ptr<SceneOp> LoadAsync(const std::string& name);
    std::shared_ptr<SceneOp> UnloadAsync(const std::string& name);

    bool IsLoaded(const std::string& name) const;
    const std::vector<std::string>& Loaded() const { return loaded_; }  // in load order
    bool Busy() const { return !pending_.empty(); }

    // The active scene is a name the game keeps here; nothing in the engine depends on it.
    // Only a loaded scene can be made active; unloading the active scene leaves none.
    void SetActiveScene(const std::string& name);
    const std::string& ActiveScene() const { return active_; }

    // An entity that belongs to the scene.
    Entity& CreateIn(const std::string& sceneName, std::string entityName);

    // The frame loop's scene-ops step: completes the oldest operation if it was requested in
    // an earlier frame.
    void ProcessFrame();

    // Called after a load has built its scene / after an unload has destroyed it (not after
    // a failed or redundant operation).
    std::function<void(const std::string&)> onLoaded;
    std::function<void(const std::string&)> onUnloaded;

private:
    struct Pending {
        std::shared_ptr<SceneOp> op;
        bool load = true;
        uint64_t requestFrame = 0;
    };
    bool Load(SceneOp& op);    // true when the scene was built
    const Factory* FactoryOf(const std::string& name) const;
    bool Unload(SceneOp& op);  // true when it was taken down

    Engine& engine_;
    FactoryTable factories_;
    std::shared_ptr<const FactoryTable> shared_;
    std::vector<std::string> loaded_;
    std::vector<Pending> pending_;
    std::string active_;
};

}  // namespace eng
