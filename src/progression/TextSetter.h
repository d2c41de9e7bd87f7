#pragma once
// Gives a fixed label (a button caption, a panel heading) its text from the language table.
// Add it with TextSetter::AddTo: the entity's label shows the entry of `key` at once, in
// upper case when `isUpperCase` is set. Without a language manager the key itself shows.
#include "engine/Entity.h"

#include <string>
#include <utility>

namespace eng {
class ScreenObject;
}

class TextSetter : public eng::Component {
public:
    TextSetter(std::string key, bool isUpperCase) : key(std::move(key)), isUpperCase(isUpperCase) {}

    std::string key;
    bool isUpperCase = false;

    // The label text this setter stands for.
    std::string Text() const;
    void Apply(eng::ScreenObject& label) const;

    // Adds the component to `entity` and writes its text into the entity's label.
    static TextSetter& AddTo(eng::Entity& entity, std::string key, bool isUpperCase = false);
};
