#pragma once
// What a label's text was last made from, so that the text is formatted again only when a
// number it shows changes ("12 / 80", "3"), not every frame:
//
//   if (healthShown_.Changed(*label, {currentHealth, maxHealth}))
//       label->text = std::to_string(currentHealth) + " / " + std::to_string(maxHealth);
//
// A label written through one of these must be written only through it: a text set by other
// code is not noticed until a number changes. Another object (a label made again) counts as
// a change, and so does Forget().
#include "engine/ScreenObject.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace eng {

template <size_t N>
class ShownNumbers {
public:
    // True (and remembered) when the label is another object or a number differs from the last
    // time; the caller then writes the text.
    bool Changed(const ScreenObject& label, const std::array<int64_t, N>& numbers) {
        if (label.id == labelId_ && numbers == numbers_) return false;
        labelId_ = label.id;
        numbers_ = numbers;
        return true;
    }
    void Forget() { labelId_ = 0; }

private:
    uint64_t labelId_ = 0;  // 0: nothing written yet
    std::array<int64_t, N> numbers_{};
};

}  // namespace eng
