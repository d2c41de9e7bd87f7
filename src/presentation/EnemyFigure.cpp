/*
 * Draws each fighter as a set of simple shapes and poses that set again from an animation track
 * and a time. ForEnemy and ForPlayer choose the kind, colours and seed; Build then makes the
 * screen objects and records the rest state of the shapes in parts_. Pose turns a
 * SkeletonAnimation into a track name, time, tint and offset and hands them to PoseTrack, which
 * can also be called directly. PoseTrack works out one pose for the body, then recolours and moves
 * the parts from their recorded rest values, so nothing builds up from frame to frame. Build has
 * to come first: without a root and a body PoseTrack returns without doing anything.
 */
#include "presentation/EnemyFigure.h"

#include "engine/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using eng::Color;
using eng::Shape;
using eng::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFeet = 140.0f;  // the figure stands on this line of the combatant's box

// Takes 0xRRGGBB and gives an opaque colour with channels in 0..1. 0xff7043 becomes 255/255 = 1.0,
// 112/255 = 0.44 and 67/255 = 0.26.
Color Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// Moves each channel the fraction t of the way to white and keeps alpha: 0.4 with t = 0.5 gives
// 0.7. Darker does the same toward black. Keep t within 0..1, as nothing is clamped here.
Color Lighter(Color c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color Darker(Color c, float t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }

// FNV-1a in 32 bits; the unsigned product wraps by design. Reading the characters as unsigned char
// keeps bytes above 127 from being sign-extended before the xor. The result depends on the name
// alone, so an enemy keeps its colour and phase from one run to the next.
uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

float Wave(float t) { return std::sin(2.0f * kPi * t); }

// The smoothstep curve: 0 up to edge0, 1 from edge1 on, and level at both ends so that motion
// starts and stops softly. The edges must differ, because their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Matches parts of the name, case-sensitively, and the first match wins, so the order of the tests
// matters for a name that holds two of the words. "MageGrung" reaches the Grung branch and gets
// the hat there. A new kind needs its test placed before the final else.
EnemyFigure EnemyFigure::ForEnemy(const std::string& name) {
    EnemyFigure f;
    f.seed_ = Hash(name);
    if (Contains(name, "Geonid")) {
        f.kind = Kind::Geonid;
        const bool yellow = Contains(name, "Yellow");
        f.skin = yellow ? Rgb(0x9a8a5a) : Rgb(0x5f7186);
        f.accent = yellow ? Rgb(0xffd54a) : Rgb(0x6fe3ff);
    } else if (Contains(name, "Skull")) {
        f.kind = Kind::Skull;
        f.skin = Rgb(0xe8e0cc);
        f.accent = Rgb(0x6a3d8f);
    } else if (Contains(name, "Grung")) {
        f.kind = Kind::Grung;
        if (Contains(name, "Mage")) {
            f.skin = Rgb(0x4f86c6);
            f.accent = Rgb(0x7b4bb5);
            f.accessory = Accessory::WizardHat;
        } else if (Contains(name, "Sneaky")) {
            f.skin = Rgb(0x5aa45a);
            f.accent = Rgb(0x2b2b33);
            f.accessory = Accessory::Bandana;
        } else {
            f.skin = Rgb(0xd2603a);
            f.accent = Rgb(0x7a5230);
            f.accessory = Accessory::Club;
        }
    } else if (Contains(name, "Monodrome") || Contains(name, "drome")) {
        f.kind = Kind::Monodrome;
        f.skin = Rgb(0xb8c2cc);
        f.accent = Rgb(0xff7043);
    } else {
        f.kind = Kind::Blob;
        // A colour of its own per name, never too dark to read against the background.
        const float hue = static_cast<float>(f.seed_ % 360u) / 360.0f;
        // Three cosines a third of a turn apart give the hue, and each channel stays within
        // 0.45..0.85. A hue of 0 gives red 0.45 + 0.4 * 1 = 0.85, and green and blue 0.45 + 0.4 *
        // 0.25 = 0.55.
        const auto channel = [&](float offset) {
            return 0.45f + 0.4f * (0.5f + 0.5f * std::cos(2.0f * kPi * (hue + offset)));
        };
        f.skin = {channel(0.0f), channel(1.0f / 3.0f), channel(2.0f / 3.0f), 1.0f};
        f.accent = Lighter(f.skin, 0.5f);
    }
    return f;
}

// There is no name to hash here, so the seeds are fixed numbers. They still matter, because
// PoseTrack derives the breathing and blinking phase from them.
EnemyFigure EnemyFigure::ForPlayer(bool slimeClass) {
    EnemyFigure f;
    f.seed_ = slimeClass ? 7u : 11u;
    if (slimeClass) {
        f.kind = Kind::Slime;
        f.skin = Rgb(0x6fd25a);
        f.accent = Rgb(0xc8ff9a);
    } else {
        f.kind = Kind::Kobold;
        f.skin = Rgb(0xd9783a);
        f.accent = Rgb(0xb0bec5);
    }
    // Has to be set before Build, which copies it into the root's scale once; PoseTrack never
    // touches that scale.
    f.size = 0.9f;
    return f;
}

// Makes one shape and records its rest position, rotation and colour, from which PoseTrack
// computes every frame. An object made straight through the tree, as the root and the body are,
// has no record and must be posed separately.
eng::ScreenObject& EnemyFigure::Add(eng::ScreenObject& parent, const char* name, Shape shape, Vec2 at, Vec2 partSize,
                                    Color colour, Role role, float rotation, float radius) {
    eng::ScreenObject& o = parent.Tree().Create(name, &parent);
    o.shape = shape;
    o.position = at;
    o.size = partSize;
    o.color = colour;
    o.rotation = rotation;
    o.cornerRadius = radius;
    parts_.push_back({&o, role, colour, at, partSize, rotation});
    return o;
}

// Builds a pair of eyes mirrored about x = 0. The pupils sit slightly outward and low: with spread
// 38 and size 40 the right one is at x = 38 + 3.2 = 41.2. The shine is shifted left on both sides,
// as if lit from one direction. All three shapes have the Eye role, so a blink flattens them
// together.
void EnemyFigure::BuildEyes(eng::ScreenObject& root, float y, float spread, float eyeSize, Color iris) {
    for (float side : {-1.0f, 1.0f}) {
        Add(root, "Eye", Shape::Circle, {side * spread, y}, {eyeSize, eyeSize}, Rgb(0xfbf8f0), Role::Eye);
        Add(root, "Pupil", Shape::Circle, {side * spread + side * eyeSize * 0.08f, y + eyeSize * 0.06f},
            {eyeSize * 0.5f, eyeSize * 0.5f}, iris, Role::Eye);
        Add(root, "Shine", Shape::Circle, {side * spread - eyeSize * 0.12f, y - eyeSize * 0.14f},
            {eyeSize * 0.18f, eyeSize * 0.18f}, {1, 1, 1, 1}, Role::Eye);
    }
}

void EnemyFigure::Build(eng::ScreenObject& owner) {
    eng::ScreenTree& tree = owner.Tree();
    if (Built(tree)) return;
    // Reached on the first build and also when the earlier root no longer exists in the tree. The
    // old records would then refer to parts of the lost figure, so they are dropped before new
    // ones are added.
    parts_.clear();
    eng::ScreenObject& root = tree.Create("Figure", &owner);
    root.SetAsFirstSibling();  // under the bars, numbers and statuses
    root.scale = {size, size};
    root_ = &root;

    const Color shadow{0.0f, 0.0f, 0.0f, 0.3f};
    const Color dark = Darker(skin, 0.35f);
    const Color light = Lighter(skin, 0.3f);

    // Parts stand on the body's origin (the feet); y grows downward, so the figure is above 0.
    auto body = [&]() -> eng::ScreenObject& {
        // The shadow hangs on the root and not on the body, so it stays on the ground while the
        // body lunges, hops or turns. It is made before the body so that it lies beneath it.
        Add(root, "Shadow", Shape::Circle, {0.0f, kFeet}, {kind == Kind::Skull ? 130.0f : 200.0f, 34.0f}, shadow,
            Role::Shadow);
        // Made without Add, so it is not in parts_; PoseTrack moves it through body_.
        eng::ScreenObject& b = tree.Create("Body", &root);
        b.position = {0.0f, kFeet};
        body_ = &b;
        return b;
    };

    // Every case calls body() exactly once, which sets body_; a new kind that skipped it would
    // never be posed. Within a case the order of the calls is the layering: later shapes cover
    // earlier ones.
    switch (kind) {
        case Kind::Geonid: {
            eng::ScreenObject& b = body();
            Add(b, "LegL", Shape::RoundedRect, {-58, -18}, {46, 40}, dark, Role::Static, 0, 14);
            Add(b, "LegR", Shape::RoundedRect, {58, -18}, {46, 40}, dark, Role::Static, 0, 14);
            Add(b, "ArmL", Shape::RoundedRect, {-112, -80}, {38, 78}, dark, Role::ArmLeft, 18, 16);
            Add(b, "ArmR", Shape::RoundedRect, {112, -80}, {38, 78}, dark, Role::ArmRight, -18, 16);
            // The crystals come before the rock so that it hides their lower ends. The rock's top
            // is at -100 - 85 = -185, while the middle crystal reaches from -280 down to -160.
            Add(b, "CrystalL", Shape::RoundedRect, {-56, -196}, {40, 92}, Darker(accent, 0.15f), Role::Static, -22, 10);
            Add(b, "CrystalR", Shape::RoundedRect, {56, -196}, {40, 92}, Darker(accent, 0.15f), Role::Static, 22, 10);
            Add(b, "CrystalM", Shape::RoundedRect, {0, -220}, {50, 120}, accent, Role::Static, 0, 12);
            Add(b, "CrystalShine", Shape::RoundedRect, {-8, -232}, {12, 70}, Lighter(accent, 0.6f), Role::Static, 0, 6);
            Add(b, "Rock", Shape::RoundedRect, {0, -100}, {220, 170}, skin, Role::Body, 0, 62);
            Add(b, "RockTop", Shape::RoundedRect, {-20, -150}, {120, 46}, light, Role::Static, 0, 22);
            Add(b, "Belly", Shape::RoundedRect, {0, -64}, {130, 72}, Lighter(skin, 0.15f), Role::Static, 0, 30);
            BuildEyes(b, -112, 38, 40, Rgb(0x20242c));
            Add(b, "Mouth", Shape::RoundedRect, {0, -78}, {54, 10}, Darker(skin, 0.6f), Role::Static, 0, 5);
            break;
        }
        case Kind::Skull: {
            eng::ScreenObject& b = body();
            const Color wing = accent;
            Add(b, "WingL", Shape::Circle, {-104, -178}, {150, 92}, wing, Role::WingLeft);
            Add(b, "WingR", Shape::Circle, {104, -178}, {150, 92}, wing, Role::WingRight);
            // The bones share the wings' roles, so they beat in step with the wings beneath them.
            Add(b, "WingBoneL", Shape::Circle, {-120, -186}, {84, 40}, Lighter(wing, 0.25f), Role::WingLeft);
            Add(b, "WingBoneR", Shape::Circle, {120, -186}, {84, 40}, Lighter(wing, 0.25f), Role::WingRight);
            Add(b, "Cranium", Shape::Circle, {0, -176}, {158, 148}, skin, Role::Body);
            Add(b, "Jaw", Shape::RoundedRect, {0, -104}, {92, 48}, Darker(skin, 0.12f), Role::Static, 0, 14);
            Add(b, "SocketL", Shape::Circle, {-32, -176}, {46, 50}, Rgb(0x221a26));
            Add(b, "SocketR", Shape::Circle, {32, -176}, {46, 50}, Rgb(0x221a26));
            // Only the glows have the Eye role: a blink narrows the light while the dark sockets
            // stay open.
            Add(b, "GlowL", Shape::Circle, {-32, -172}, {16, 16}, Rgb(0xff5a4a), Role::Eye);
            Add(b, "GlowR", Shape::Circle, {32, -172}, {16, 16}, Rgb(0xff5a4a), Role::Eye);
            Add(b, "Nose", Shape::RoundedRect, {0, -138}, {16, 20}, Rgb(0x221a26), Role::Static, 0, 6);
            for (int i = 0; i < 4; ++i)
                Add(b, "Tooth", Shape::Rect, {-24.0f + 16.0f * static_cast<float>(i), -112}, {4, 22}, Rgb(0x8a8070));
            break;
        }
        case Kind::Grung: {
            eng::ScreenObject& b = body();
            Add(b, "LegL", Shape::RoundedRect, {-46, -20}, {50, 44}, dark, Role::Static, 0, 18);
            Add(b, "LegR", Shape::RoundedRect, {46, -20}, {50, 44}, dark, Role::Static, 0, 18);
            Add(b, "ArmL", Shape::RoundedRect, {-94, -86}, {34, 86}, dark, Role::ArmLeft, 16, 16);
            // Weapons are added before the right arm so that the arm lies over them. They share
            // its ArmRight role and so turn by the same angle when it swings.
            if (accessory == Accessory::Club)
                Add(b, "Club", Shape::RoundedRect, {112, -150}, {34, 120}, accent, Role::ArmRight, -24, 16);
            if (accessory == Accessory::Bandana)
                Add(b, "Dagger", Shape::RoundedRect, {116, -132}, {14, 84}, Rgb(0xcfd8dc), Role::ArmRight, -20, 5);
            if (accessory == Accessory::WizardHat)
                Add(b, "Staff", Shape::RoundedRect, {116, -150}, {12, 200}, Rgb(0x8d6e63), Role::ArmRight, -8, 6);
            if (accessory == Accessory::WizardHat)
                Add(b, "StaffGem", Shape::Circle, {130, -248}, {34, 34}, Rgb(0x80deea), Role::ArmRight);
            Add(b, "ArmR", Shape::RoundedRect, {94, -86}, {34, 86}, dark, Role::ArmRight, -16, 16);
            Add(b, "Torso", Shape::Circle, {0, -88}, {170, 150}, skin, Role::Body);
            Add(b, "Belly", Shape::Circle, {0, -74}, {110, 92}, Lighter(skin, 0.45f));
            Add(b, "Head", Shape::Circle, {0, -180}, {156, 118}, skin, Role::Body);
            // The eyes bulge over the head: its top edge is at -180 - 59 = -239, and the eyes
            // reach up to -228 - 24 = -252. The hat brim and the brows are placed to clear that
            // height, so move them along with the eyes.
            BuildEyes(b, -228, 42, 48, Rgb(0x1b1b1b));
            Add(b, "Mouth", Shape::RoundedRect, {0, -160}, {84, 10}, Darker(skin, 0.55f), Role::Static, 0, 5);
            for (float side : {-1.0f, 1.0f})
                Add(b, "Spot", Shape::Circle, {side * 52, -150}, {18, 14}, Darker(skin, 0.2f));
            if (accessory == Accessory::WizardHat) {
                Add(b, "HatBrim", Shape::RoundedRect, {0, -268}, {150, 20}, accent, Role::Static, 0, 10);
                Add(b, "HatMid", Shape::RoundedRect, {4, -298}, {92, 44}, accent, Role::Static, 0, 12);
                Add(b, "HatTop", Shape::RoundedRect, {14, -332}, {48, 36}, accent, Role::Static, 12, 12);
                Add(b, "HatStar", Shape::Circle, {-14, -296}, {16, 16}, Rgb(0xffe066));
            } else if (accessory == Accessory::Bandana) {
                Add(b, "Bandana", Shape::RoundedRect, {0, -214}, {160, 24}, accent, Role::Static, 0, 10);
                Add(b, "BandanaTail", Shape::RoundedRect, {-86, -204}, {40, 14}, accent, Role::Static, 24, 6);
            } else if (accessory == Accessory::Club) {
                for (float side : {-1.0f, 1.0f})
                    Add(b, "Brow", Shape::RoundedRect, {side * 40, -256}, {44, 10}, Rgb(0x3a1a10), Role::Static,
                        side * 18, 4);
            }
            break;
        }
        case Kind::Monodrome: {
            eng::ScreenObject& b = body();
            Add(b, "LegL", Shape::RoundedRect, {-34, -26}, {14, 60}, dark, Role::Static, 10, 6);
            Add(b, "LegR", Shape::RoundedRect, {34, -26}, {14, 60}, dark, Role::Static, -10, 6);
            Add(b, "WingL", Shape::Circle, {-112, -150}, {100, 130}, Lighter(accent, 0.3f), Role::WingLeft);
            Add(b, "WingR", Shape::Circle, {112, -150}, {100, 130}, Lighter(accent, 0.3f), Role::WingRight);
            Add(b, "Antenna", Shape::Rect, {0, -246}, {8, 40}, dark);
            Add(b, "AntennaBall", Shape::Circle, {0, -270}, {24, 24}, accent);
            Add(b, "Sphere", Shape::Circle, {0, -140}, {196, 196}, skin, Role::Body);
            Add(b, "Band", Shape::RoundedRect, {0, -140}, {196, 22}, dark, Role::Static, 0, 10);
            // A single eye built by hand, since BuildEyes makes a pair. White, iris and pupil
            // share one centre and one role, so they stay concentric when a blink flattens them.
            Add(b, "EyeWhite", Shape::Circle, {0, -146}, {112, 112}, Rgb(0xfbf8f0), Role::Eye);
            Add(b, "Iris", Shape::Circle, {0, -146}, {62, 62}, accent, Role::Eye);
            Add(b, "Pupil", Shape::Circle, {0, -146}, {26, 26}, Rgb(0x1b1b1b), Role::Eye);
            Add(b, "Shine", Shape::Circle, {-16, -162}, {14, 14}, {1, 1, 1, 1}, Role::Eye);
            break;
        }
        case Kind::Kobold: {
            eng::ScreenObject& b = body();
            Add(b, "Tail", Shape::RoundedRect, {-92, -44}, {110, 30}, dark, Role::Static, -24, 14);
            Add(b, "Spear", Shape::RoundedRect, {96, -150}, {12, 250}, Rgb(0x8d6e63), Role::ArmRight, 12, 6);
            // Placed at the end of the tilted shaft: half of 250 at 12 degrees is about 26 across
            // and 122 up, which leads from (96, -150) to about (122, -272). Its rotation of 57 is
            // the shaft's 12 plus 45, which stands the square on its corner. Changing the spear's
            // length or tilt means working out both again.
            Add(b, "SpearTip", Shape::RoundedRect, {123, -272}, {26, 26}, accent, Role::ArmRight, 57, 4);
            Add(b, "LegL", Shape::RoundedRect, {-36, -20}, {44, 44}, dark, Role::Static, 0, 16);
            Add(b, "LegR", Shape::RoundedRect, {36, -20}, {44, 44}, dark, Role::Static, 0, 16);
            Add(b, "Torso", Shape::RoundedRect, {0, -88}, {124, 120}, skin, Role::Body, 0, 44);
            Add(b, "Belly", Shape::RoundedRect, {0, -76}, {76, 80}, Rgb(0xf3c58a), Role::Static, 0, 30);
            Add(b, "ArmL", Shape::RoundedRect, {-66, -100}, {30, 70}, dark, Role::ArmLeft, 20, 14);
            Add(b, "ArmR", Shape::RoundedRect, {70, -112}, {30, 64}, dark, Role::ArmRight, -40, 14);
            Add(b, "EarL", Shape::RoundedRect, {-46, -236}, {30, 62}, dark, Role::Static, -22, 14);
            Add(b, "EarR", Shape::RoundedRect, {46, -236}, {30, 62}, dark, Role::Static, 22, 14);
            Add(b, "Head", Shape::Circle, {0, -186}, {124, 112}, skin, Role::Body);
            Add(b, "Snout", Shape::RoundedRect, {0, -160}, {72, 44}, Rgb(0xf3c58a), Role::Static, 0, 20);
            Add(b, "Nose", Shape::Circle, {0, -174}, {20, 14}, Rgb(0x3a2216));
            BuildEyes(b, -204, 28, 30, Rgb(0x1b1b1b));
            break;
        }
        case Kind::Slime: {
            eng::ScreenObject& b = body();
            // The goo's lower edge is at -40 + 40 = 0, exactly on the feet line, and the dome
            // overlaps it from above. There are no arm parts, so the arm swing of a pose has no
            // effect on this kind.
            Add(b, "Goo", Shape::RoundedRect, {0, -40}, {220, 80}, Darker(skin, 0.12f), Role::Body, 0, 36);
            Add(b, "Dome", Shape::Circle, {0, -110}, {200, 180}, skin, Role::Body);
            Add(b, "Shine", Shape::Circle, {-46, -160}, {40, 28}, Lighter(skin, 0.7f), Role::Static);
            Add(b, "Drip", Shape::RoundedRect, {70, -14}, {22, 40}, Darker(skin, 0.12f), Role::Static, 0, 10);
            BuildEyes(b, -112, 34, 40, Rgb(0x14301a));
            Add(b, "Smile", Shape::RoundedRect, {0, -74}, {50, 10}, Darker(skin, 0.6f), Role::Static, 0, 5);
            break;
        }
        case Kind::Blob: {
            eng::ScreenObject& b = body();
            Add(b, "Goo", Shape::RoundedRect, {0, -44}, {190, 86}, Darker(skin, 0.15f), Role::Body, 0, 40);
            Add(b, "Dome", Shape::Circle, {0, -110}, {180, 170}, skin, Role::Body);
            Add(b, "Shine", Shape::Circle, {-40, -160}, {36, 26}, Lighter(skin, 0.7f));
            BuildEyes(b, -110, 34, 40, Rgb(0x1b1b1b));
            break;
        }
    }

    // Stars circle the head of a stunned enemy.
    for (int i = 0; i < 3; ++i) {
        // The stars belong to the root, so they do not tilt with the body, and their coordinates
        // are measured from the root and not from the feet. This position is a placeholder that
        // PoseTrack replaces whenever it shows them.
        eng::ScreenObject& star = Add(root, "Star", Shape::Circle, {0.0f, -170.0f}, {22, 22}, Rgb(0xffe066), Role::Star);
        star.visible = false;
    }
}

// Translates the animation's state for PoseTrack. An animation with no current track is posed as
// "idle". The offset is scaled by kUnit and its y negated, because y grows downward on the canvas:
// a shake of 2 units moves the figure 28.
void EnemyFigure::Pose(const eng::ScreenTree& tree, const eng::SkeletonAnimation& animation, float now, float hitFlash) {
    const std::string& track = animation.CurrentName();
    const float duration = std::max(animation.Duration(track), 0.05f);
    const Vec2 offset{animation.position[0] * kUnit, -animation.position[1] * kUnit};
    PoseTrack(tree, track.empty() ? std::string("idle") : track, animation.CurrentTime(), duration, animation.color,
              offset, now, hitFlash);
}

// First picks the pose values from the track name, then applies them to the root and body, and
// last to the parts. If the figure is not built, it returns early and lastPose keeps its earlier
// value.
void EnemyFigure::PoseTrack(const eng::ScreenTree& tree, const std::string& track, float time, float duration,
                            Color tint, Vec2 offset, float now, float hitFlash) {
    eng::ScreenObject* root = root_.Get(tree);
    eng::ScreenObject* body = body_.Get(tree);
    if (!root || !body) return;
    // Repeated for callers that skip Pose: a zero duration would make the division below
    // meaningless.
    duration = std::max(duration, 0.05f);
    // cycles may run past 1 and drives the repeating poses, while p stops at 1 and drives those
    // that play once. With time 3 and duration 2, cycles is 1.5 and p is 1, so a finished death
    // holds its last frame.
    const float cycles = time / duration;
    const float p = std::clamp(cycles, 0.0f, 1.0f);
    // Enemies of one fight breathe out of step.
    const float phase = static_cast<float>(seed_ % 97u) / 97.0f;

    Vec2 move{};
    float rotation = 0.0f;
    Vec2 squash{1.0f, 1.0f};
    // Runs on the fight's clock and not on the track's time, so a change of track does not make
    // the wings jump.
    float flap = Wave(now * 2.2f + phase);  // wings never rest
    float armSwing = 0.0f;
    bool stars = false;
    const bool floats = kind == Kind::Skull || kind == Kind::Monodrome;

    if (track == "idle") {
        const float w = Wave(cycles + phase);
        // Width and height change in opposite directions, so the body seems to keep its volume: at
        // w = 1 it is 1.02 wide and 0.97 high.
        squash = {1.0f + 0.02f * w, 1.0f - 0.03f * w};
        // Hovers between 24 and 4 units above the rest line, so a floating kind never dips below
        // it.
        if (floats) move.y = -14.0f + 10.0f * w;
        armSwing = 6.0f * w;
    } else if (track == "death") {
        move.y = 30.0f * p;
        // Ends 1.25 wide, 0.4 high, 30 units lower and tilted by 10 degrees. The flap fades to 0
        // along with it, which leaves the wings still.
        squash = {1.0f + 0.25f * p, 1.0f - 0.6f * p};
        rotation = 10.0f * p;
        flap *= 1.0f - p;
    } else if (track.rfind("stunned", 0) == 0) {
        // The prefix test lets both "stunned_1" and "stunned_2" in here. One and a half waves fit
        // into the track, so the tilt is 0 at its start and at its end.
        rotation = 7.0f * Wave(cycles * 1.5f);
        squash = {1.03f, 0.95f};
        stars = true;
        flap *= 0.3f;
    } else if (track == "transition2") {
        // A full turn with a squash at both ends, as the enemy changes its form.
        rotation = 360.0f * Smooth(0.15f, 0.85f, p);
        // Rises from 0 to 1 at mid-track and falls back to 0, so the hop of 40 units and the
        // squash are greatest halfway through the turn. At p = 1 the rotation is 360, which looks
        // the same as rest, so the next track can follow without a jump.
        const float s = std::sin(kPi * p);
        squash = {1.0f + 0.15f * s, 1.0f - 0.15f * s};
        move.y = -40.0f * s;
    } else {
        // A move: wind up, strike toward the player (down and left), come back.
        const float windUp = Smooth(0.0f, 0.3f, p) * (1.0f - Smooth(0.3f, 0.45f, p));
        // Any track name not handled above lands here. The strike fades in from 0.3 to 0.45 just
        // as the wind-up fades out, holds until 0.6 and is gone at 1. At p = 0.3 the body is at
        // (10, -16) with the arms at 25; at p = 0.5 it is at (-70, 50) with the arms at -40.
        const float strike = Smooth(0.3f, 0.45f, p) * (1.0f - Smooth(0.6f, 1.0f, p));
        move = {-70.0f * strike + 10.0f * windUp, 50.0f * strike - 16.0f * windUp};
        squash = {1.0f + 0.1f * strike - 0.05f * windUp, 1.0f - 0.06f * strike + 0.05f * windUp};
        armSwing = -40.0f * strike + 25.0f * windUp;
        // The middle height of the idle hover, so floating kinds do not drop to the ground when
        // they attack.
        if (floats) move.y -= 14.0f;
    }

    root->position = offset;
    // Carries just the fade. The tint's red, green and blue go to the parts below, where each
    // keeps its own alpha so that the fade is not applied twice.
    root->color = {1.0f, 1.0f, 1.0f, std::clamp(tint.a, 0.0f, 1.0f)};
    body->position = {move.x, kFeet + move.y};
    body->rotation = rotation;
    body->scale = squash;

    // Eyes blink every few seconds.
    const float blinkAt = std::fmod(now + phase * 3.0f, 3.7f);
    // Closed for 0.12 out of every 3.7 units of the clock. A height of 0.15 leaves a thin line
    // where the eye was, rather than nothing.
    const float blink = blinkAt < 0.12f ? 0.15f : 1.0f;
    // Clamped so that the reddening below cannot push a channel out of range. At full flash a grey
    // part (0.5, 0.5, 0.5) turns into (0.9, 0.2, 0.2).
    const float flash = std::clamp(hitFlash, 0.0f, 1.0f);
    int starIndex = 0;
    for (Part& part : parts_) {
        eng::ScreenObject* o = part.object.Get(tree);
        if (!o) continue;
        Color c = part.colour;
        if (part.role != Role::Shadow) {
            c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
            // A hit turns the figure red and bright for a moment.
            c = {c.r + (1.0f - c.r) * flash * 0.8f, c.g * (1.0f - flash * 0.6f), c.b * (1.0f - flash * 0.6f), c.a};
        }
        o->color = c;
        switch (part.role) {
            case Role::Eye:
                o->scale = {1.0f, blink};
                break;
            case Role::WingLeft:
            case Role::WingRight:
                // flap runs from -1 to 1: at 1 the wing has its full height and sits 10 units up,
                // at -1 it has half its height and sits 10 units down. Both sides use the same
                // formula, so they beat together.
                o->scale = {1.0f, 0.75f + 0.25f * flap};
                o->position = {part.rest.x, part.rest.y - 10.0f * flap};
                break;
            case Role::ArmLeft:
                // The opposite sign to the right arm makes the two swing as mirror images.
                o->rotation = part.restRotation - armSwing;
                break;
            case Role::ArmRight:
                o->rotation = part.restRotation + armSwing;
                break;
            case Role::Star: {
                o->visible = stars;
                if (stars) {
                    // Radians: the stars are a third of a turn apart on a flat ellipse, 80 wide
                    // and 18 high to each side of its centre. starIndex keeps them apart, so it
                    // must advance for every star part.
                    const float a = now * 3.0f + static_cast<float>(starIndex) * 2.0f * kPi / 3.0f;
                    o->position = {std::cos(a) * 80.0f, -250.0f + std::sin(a) * 18.0f};
                }
                ++starIndex;
                break;
            }
            case Role::Shadow:
                // Under a floating kind the shadow is narrower, pulsing between 0.7 and 0.9 of its
                // width; under the others it keeps its full width.
                o->scale = {floats ? 0.8f + 0.1f * std::sin(now * 2.0f) : 1.0f, 1.0f};
                break;
            case Role::Static:
            case Role::Body:
                break;
        }
    }
    // The offset is the shake plus the pose's movement, without kFeet, and the scale leaves out
    // the figure's size, so an undisturbed figure reads as (0, 0) and (1, 1).
    lastPose = {offset + move, rotation, squash, stars};
}
