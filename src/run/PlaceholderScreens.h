#pragma once
// Plain titled screens with buttons, for the screens of the loop that are not built yet (main
// menu, map, event, rest, shop, pack opening). Each button is an entity named "Button:<label>"
// so that tests and the bot can find it, and a tap on it runs its action.
#include <functional>
#include <string>
#include <vector>

namespace eng { class Engine; class Entity; }

namespace PlaceholderScreens {

struct ButtonSpec {
    std::string label;
    std::function<void()> onClick;
};

// Builds the screen into the scene: a full-canvas panel, the title, an optional line of text
// under it, and the buttons stacked in the middle. A game nobody sees (eng::Engine::drawn false)
// gets the buttons alone.
void Build(eng::Engine& engine, const std::string& sceneName, const std::string& title, const std::string& text,
           const std::vector<ButtonSpec>& buttons);

// One button ("Button:<label>") of the scene at a canvas position.
eng::Entity& AddButton(eng::Engine& engine, const std::string& sceneName, const ButtonSpec& button, float x, float y);

// The button with that label in any loaded scene, or nullptr.
eng::Entity* FindButton(eng::Engine& engine, const std::string& label);

}  // namespace PlaceholderScreens
