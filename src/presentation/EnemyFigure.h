#pragma once
// The figures of the fight: every enemy and the player drawn from a handful of shapes (body,
// head, eyes, limbs, wings, the odd hat or weapon) under one screen object, and posed each
// frame from what their animation plays. An enemy's figure follows its SkeletonAnimation: the
// current track and its time choose the pose ("idle" breathes, a move's animation lunges at
// the player, "death" sinks, "stunned_1" / "stunned_2" wobble under circling stars,
// "transition2" spins), its colour tints every part and its alpha fades the whole figure, and
// its position (the hit shake) moves it. The player's figure breathes and flinches.
//
// Owns: the part objects under its root (a child named "Figure" of the combatant's screen
// object, drawn first so that the bars and numbers stay on top).
// Called by: the fight screen, once per frame for every combatant it shows.
// Never: changes the animation or the combatant; it only reads them.
#include "engine/ScreenObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class SkeletonAnimation;
}

class EnemyFigure {
public:
    enum class Kind { Blob, Geonid, Skull, Grung, Monodrome, Kobold, Slime };
    enum class Accessory { None, WizardHat, Bandana, Club };

    // The look for an enemy definition ("BlueGeonid", "MageGrung" ...); unknown names get a blob
    // whose colour follows the name.
    static EnemyFigure ForEnemy(const std::string& definitionName);
    static EnemyFigure ForPlayer(bool slimeClass);

    // Canvas units per figure unit of SkeletonAnimation::position (the hit shake's 2 units).
    static constexpr float kUnit = 14.0f;

    // Makes the parts under `owner` (once; a second call with the figure built does nothing).
    void Build(eng::ScreenObject& owner);
    bool Built(const eng::ScreenTree& tree) const { return root_.Get(tree) != nullptr; }
    eng::ScreenObject* Root(const eng::ScreenTree& tree) const { return root_.Get(tree); }

    // Poses an enemy's figure from its animation; `now` is the fight's clock (for blinking),
    // `hitFlash` 0..1 reddens it briefly after a hit.
    void Pose(const eng::ScreenTree& tree, const eng::SkeletonAnimation& animation, float now, float hitFlash);
    // Poses by a track name and time directly (the player's figure, tests).
    void PoseTrack(const eng::ScreenTree& tree, const std::string& track, float time, float duration,
                   eng::Color tint, eng::Vec2 offset, float now, float hitFlash);

    Kind kind = Kind::Blob;
    Accessory accessory = Accessory::None;
    eng::Color skin{0.5f, 0.8f, 0.4f, 1.0f};
    eng::Color accent{0.9f, 0.9f, 0.9f, 1.0f};
    float size = 1.0f;  // overall scale of the drawing inside the combatant's box

    // The pose of the last call, for tests: the root's offset from rest, rotation and scale.
    struct PoseState {
        eng::Vec2 offset;
        float rotation = 0.0f;
        eng::Vec2 scale{1.0f, 1.0f};
        bool starsShown = false;
    };
    PoseState lastPose;

private:
    enum class Role { Static, Body, Eye, WingLeft, WingRight, ArmLeft, ArmRight, Star, Shadow };
    struct Part {
        eng::ScreenRef object;
        Role role = Role::Static;
        eng::Color colour;
        eng::Vec2 rest;
        eng::Vec2 restSize;
        float restRotation = 0.0f;
    };
    eng::ScreenObject& Add(eng::ScreenObject& parent, const char* name, eng::Shape shape, eng::Vec2 at, eng::Vec2 partSize,
                           eng::Color colour, Role role = Role::Static, float rotation = 0.0f, float radius = 0.0f);
    void BuildEyes(eng::ScreenObject& root, float y, float spread, float eyeSize, eng::Color iris);

    eng::ScreenRef root_;
    eng::ScreenRef body_;  // what breathes and lunges: every part but the shadow and the stars
    std::vector<Part> parts_;
    uint32_t seed_ = 0;
};
