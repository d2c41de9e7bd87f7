#pragma once
// The looks of the fight's floating numbers, one per kind: the fill of the digits, the dark
// outline drawn round them so that they read over any part of the mire, and their size. Every
// fill keeps a contrast of at least 4.5:1 with its outline (the tests measure it), so pick a new
// colour with its outline in mind.
#include "engine/ScreenObject.h"

#include <array>
#include <cstddef>

enum class FloatingNumberKind {
    Damage,         // health lost
    ReducedDamage,  // health lost to a hit that armour took part of
    Heal,           // health gained
    ArmourGained,
    ArmourLost,     // armour knocked off by a hit, or gone at the turn's start
};

struct FloatingNumberStyle {
    FloatingNumberKind kind;
    const char* name;  // for messages
    eng::Color fill;
    eng::Color outline;
    float fontSize;  // canvas units
};

inline constexpr std::array<FloatingNumberStyle, 5> kFloatingNumberStyles{{
    {FloatingNumberKind::Damage, "damage", {1.0f, 0.36f, 0.3f, 1.0f}, {0.16f, 0.02f, 0.02f, 1.0f}, 64.0f},
    {FloatingNumberKind::ReducedDamage, "reduced damage", {1.0f, 0.64f, 0.46f, 1.0f}, {0.16f, 0.02f, 0.02f, 1.0f}, 54.0f},
    {FloatingNumberKind::Heal, "heal", {0.45f, 1.0f, 0.45f, 1.0f}, {0.02f, 0.14f, 0.04f, 1.0f}, 56.0f},
    {FloatingNumberKind::ArmourGained, "armour gained", {0.55f, 0.75f, 1.0f, 1.0f}, {0.03f, 0.07f, 0.2f, 1.0f}, 40.0f},
    {FloatingNumberKind::ArmourLost, "armour lost", {0.78f, 0.84f, 0.92f, 1.0f}, {0.06f, 0.08f, 0.14f, 1.0f}, 40.0f},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < kFloatingNumberStyles.size(); ++i)
            if (static_cast<std::size_t>(kFloatingNumberStyles[i].kind) != i) return false;
        return true;
    }(),
    "the styles stand in the order of their kinds");

inline const FloatingNumberStyle& StyleOf(FloatingNumberKind kind) {
    return kFloatingNumberStyles[static_cast<std::size_t>(kind)];
}

// How thick the outline is, as a share of the font size.
inline constexpr float kFloatingNumberOutlineShare = 0.06f;
