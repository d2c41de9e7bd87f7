#pragma once
// One of the map's three node buttons. Giving it a node type (SetCurrentmapNodeType) places it
// among the buttons shown (-350, 0, 350 with three; -200, 200 with two; 0 alone), names its
// icon ("Map/<TYPE>", a picture of the assets' Images) and writes its description. A tap calls
// the map's press handler of its type. Its glow and the icon's pulse are the window's to draw.
#include "engine/Entity.h"
#include "engine/ScreenObject.h"

#include <string_view>

class MapButton : public eng::Component {
public:
    enum class MapNodeType : int {
        NORMALFIGHT = 0, ELITEFIGHT = 1, RANDOMEVENT = 2, REST = 3, SHOP = 4, TREASURE = 5, BOSS = 6,
    };
    static std::string_view TypeName(MapNodeType type);       // "NORMALFIGHT", ...
    static std::string_view DescriptionKey(MapNodeType type); // "mapNormalFight", ...
    static std::string_view NodeWord(MapNodeType type);       // "normal", ... (the press log)

    static constexpr float kCentreX = 540.0f;  // the canvas middle
    static constexpr float kRowY = 1000.0f;    // the buttons' row

    MapNodeType mapNodeType = MapNodeType::NORMALFIGHT;
    MapNodeType currentmapNodeType() const { return mapNodeType; }
    // Stores the type, then Initialize.
    void SetCurrentmapNodeType(MapNodeType type);
    void Initialize();

    // The parts of the button (children of its screen object).
    eng::ScreenRef icon;
    eng::ScreenRef glow;
    eng::ScreenRef description;

    bool Shown() const;
    void SetShown(bool shown);
    void OnMousePressed();

    // Builds a button (entity "MapButton<index>") in the map's scene.
    static MapButton& Create(const std::string& sceneName, int index);
};
