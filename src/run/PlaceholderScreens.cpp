/*
 * Builds plain screens out of entities that belong to a named scene. Build adds the panel and
 * texts when the engine draws, then hands each button spec to AddButton in list order. AddButton
 * names the entity after its label, and FindButton looks up that same name, so the two must keep
 * the same prefix.
 */
#include "run/PlaceholderScreens.h"

#include "engine/Button.h"
#include "engine/Engine.h"

namespace PlaceholderScreens {

namespace {

// The full-canvas panel with the title and the optional line of text.
void AddPanel(eng::Engine& engine, const std::string& sceneName, const std::string& title, const std::string& text) {
    eng::Entity& panel = engine.world.Create(sceneName + ":Panel", sceneName);
    eng::ScreenObject& bg = panel.Screen();
    bg.position = {eng::kCanvasWidth * 0.5f, eng::kCanvasHeight * 0.5f};
    bg.size = {static_cast<float>(eng::kCanvasWidth), static_cast<float>(eng::kCanvasHeight)};
    bg.shape = eng::Shape::Rect;
    bg.color = {0.10f, 0.12f, 0.16f, 1.0f};

    // The title and the text line are created under the panel, with offsets instead of canvas
    // positions; the text at -470 sits below the title at -620.
    eng::ScreenObject& heading = engine.screens.Create("Title", &bg);
    heading.position = {0.0f, -620.0f};
    heading.size = {960.0f, 120.0f};
    heading.text = title;
    heading.fontSize = 72.0f;
    heading.textColor = {0.96f, 0.86f, 0.55f, 1.0f};

    // An empty text creates no object at all.
    if (!text.empty()) {
        eng::ScreenObject& line = engine.screens.Create("Text", &bg);
        line.position = {0.0f, -470.0f};
        line.size = {900.0f, 160.0f};
        line.text = text;
        line.fontSize = 34.0f;
        line.textColor = {0.85f, 0.88f, 0.92f, 1.0f};
    }
}

}  // namespace

void Build(eng::Engine& engine, const std::string& sceneName, const std::string& title, const std::string& text,
           const std::vector<ButtonSpec>& buttons) {
    // The panel and its texts are only for the eye; the buttons are pressed either way.
    if (engine.drawn) AddPanel(engine, sceneName, title, text);
    // Buttons start at y 820 and step by 170: three of them land at 820, 990 and 1160. With a
    // height of 130 that leaves 40 between neighbours.
    for (size_t i = 0; i < buttons.size(); ++i)
        AddButton(engine, sceneName, buttons[i], eng::kCanvasWidth * 0.5f, 820.0f + static_cast<float>(i) * 170.0f);
}

// Runs whether or not the engine draws, because the entity carries the tap action as well as the
// looks.
eng::Entity& AddButton(eng::Engine& engine, const std::string& sceneName, const ButtonSpec& button, float x, float y) {
    eng::Entity& b = engine.world.Create("Button:" + button.label, sceneName);
    eng::ScreenObject& so = b.Screen();
    so.position = {x, y};
    so.size = {640.0f, 130.0f};
    so.shape = eng::Shape::RoundedRect;
    so.cornerRadius = 28.0f;
    so.color = {0.28f, 0.55f, 0.36f, 1.0f};
    so.outlineColor = {0.92f, 0.95f, 0.85f, 1.0f};
    so.outlineWidth = 3.0f;
    so.touchable = true;
    so.text = button.label;
    so.fontSize = 44.0f;
    so.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    b.Add<eng::Button>(button.onClick);
    return b;
}

eng::Entity* FindButton(eng::Engine& engine, const std::string& label) {
    return engine.world.FindByName("Button:" + label);
}

}  // namespace PlaceholderScreens
