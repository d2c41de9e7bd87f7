/*
 * Places and labels the map's node buttons and passes their taps on. MapManager shows or hides the
 * whole row first, then hands each shown button its type, and Initialize derives position, icon
 * and text from both. A tap travels from eng::Button through OnMousePressed back to
 * MapManager::Press. Create adds the picture parts only when the engine draws, so Initialize
 * checks the icon and description references before it fills them.
 */
#include "run/MapButton.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "content/LanguageManager.h"
#include "run/MapManager.h"

#include <array>

namespace {
using T = MapButton::MapNodeType;
struct TypeInfo {
    std::string_view name, key, word;
};
// Indexed by the enum's integer value, so the rows must keep the order of MapNodeType: SHOP is 4
// and finds the fifth row. Info does no range check.
constexpr std::array<TypeInfo, 7> kTypes = {{
    {"NORMALFIGHT", "mapNormalFight", "normal"},
    {"ELITEFIGHT", "mapEliteFight", "elite"},
    {"RANDOMEVENT", "mapRandomEvent", "event"},
    {"REST", "mapRest", "rest"},
    {"SHOP", "shop", "shop"},
    {"TREASURE", "mapTreasure", "treasure"},
    {"BOSS", "bossencounter", "boss"},
}};
const TypeInfo& Info(T type) { return kTypes[static_cast<size_t>(type)]; }
}  // namespace

std::string_view MapButton::TypeName(MapNodeType type) { return Info(type).name; }
std::string_view MapButton::DescriptionKey(MapNodeType type) { return Info(type).key; }
std::string_view MapButton::NodeWord(MapNodeType type) { return Info(type).word; }

void MapButton::SetCurrentmapNodeType(MapNodeType type) {
    mapNodeType = type;
    Initialize();
}

// Needs the visibility of the whole row settled beforehand, because it counts the shown buttons.
// With three shown, index 2 gives -350 + 700 = 350, so x is 890; with two, indexes 0 and 1 land at
// 340 and 740. The index counts hidden buttons too, so the shown ones must come first in the list.
void MapButton::Initialize() {
    int shown = 0;
    int index = 0;
    if (MapManager* map = MapManager::instance)
        for (int i = 0; i < static_cast<int>(map->mapButtons.size()); ++i) {
            MapButton* b = map->mapButtons[static_cast<size_t>(i)];
            if (b && b->Shown()) ++shown;
            if (b == this) index = i;
        }
    float x = 0.0f;
    if (shown == 3) x = -350.0f + 350.0f * static_cast<float>(index);
    else if (shown == 2) x = index == 0 ? -200.0f : 200.0f;
    eng::ScreenObject& so = GetEntity().Screen();
    so.position = {kCentreX + x, so.position.y};

    eng::ScreenTree& tree = eng::E().screens;
    if (eng::ScreenObject* i = icon.Get(tree)) i->image = "Map/" + std::string(TypeName(mapNodeType));
    if (eng::ScreenObject* d = description.Get(tree)) {
        const std::string key(DescriptionKey(mapNodeType));
        d->text = LanguageManager::instance ? LanguageManager::instance->Text(key) : key;
    }
}

bool MapButton::Shown() const { return GetEntity().Screen().visible; }

void MapButton::SetShown(bool shown) {
    eng::ScreenObject& so = GetEntity().Screen();
    so.visible = shown;
    so.touchable = shown;
}

void MapButton::OnMousePressed() {
    if (MapManager* map = MapManager::instance) map->Press(mapNodeType);
}

MapButton& MapButton::Create(const std::string& sceneName, int index) {
    eng::Entity& e = eng::E().world.Create("MapButton" + std::to_string(index), sceneName);
    eng::ScreenObject& so = e.Screen();
    so.position = {kCentreX, kRowY};
    so.size = {260.0f, 300.0f};
    so.touchable = true;
    MapButton& button = e.Add<MapButton>();
    // The callback holds a reference to the component, so the component must stay in place for as
    // long as the button can be pressed.
    e.Add<eng::Button>([&button] { button.OnMousePressed(); });
    // The glow, the icon and the word are only for the eye; the button is pressed either way.
    if (!eng::E().drawn) return button;
    eng::ScreenTree& tree = eng::E().screens;
    eng::ScreenObject& glow = tree.Create("Glow", &so);
    glow.size = {250.0f, 250.0f};
    glow.position = {0.0f, -30.0f};
    glow.image = "Map/glow";
    eng::ScreenObject& icon = tree.Create("Icon", &so);
    icon.size = {190.0f, 190.0f};
    icon.position = {0.0f, -30.0f};
    eng::ScreenObject& text = tree.Create("Description", &so);
    text.size = {300.0f, 60.0f};
    text.position = {0.0f, 120.0f};
    text.fontSize = 34.0f;
    text.textColor = {0.95f, 0.92f, 0.82f, 1.0f};
    button.glow = &glow;
    button.icon = &icon;
    button.description = &text;
    return button;
}
