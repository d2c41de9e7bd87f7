#pragma once
// The shape every rules file shares: a pipeline is a fixed, ordered list of named points, and
// each point reads one status or relic (or a counted rule) and changes the number in flight.
// A new read is one more row at its point; a point whose read is still to come has no
// function yet and is passed over.
//
//     constexpr std::array<Point<CardHit>, 2> kCardHit{{
//         {"POWER adds X", AddPower},
//         {"WEAK x0.75", CutForWeak},
//     }};
//     Run(kCardHit, hit);
//
// `State` carries the number and whatever the points read; a point that settles the result
// for good (HARDSHELL, INVINCIBLE, a cancelled loss) sets `done`, and later points are skipped.
#include <array>
#include <cstddef>
#include <string_view>

namespace rules {

template <class State>
struct Point {
    std::string_view name;           // what the point reads, as the file's header lists it
    void (*read)(State&) = nullptr;  // nullptr: nothing reads here yet
};

template <class State, std::size_t N>
void Run(const std::array<Point<State>, N>& points, State& state) {
    for (const Point<State>& point : points) {
        if (state.done) return;
        if (point.read) point.read(state);
    }
}

// The rules' one rounding: a product truncated toward zero, in single precision.
inline int Truncate(int value, float factor) { return static_cast<int>(static_cast<float>(value) * factor); }

}  // namespace rules
