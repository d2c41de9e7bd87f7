/*
 * Resolves a key to display text and writes it into a label once, when the setter is added; a
 * later change of key or case flag shows only after another Apply.
 */
#include "progression/TextSetter.h"

#include "content/LanguageManager.h"
#include "engine/ScreenObject.h"

std::string TextSetter::Text() const {
    std::string text = LanguageManager::instance ? LanguageManager::instance->Text(key) : key;
    return isUpperCase ? LanguageManager::ToUpperInvariant(text) : text;
}

void TextSetter::Apply(eng::ScreenObject& label) const {
    label.text = Text();
}

TextSetter& TextSetter::AddTo(eng::Entity& entity, std::string key, bool isUpperCase) {
    TextSetter& setter = entity.Add<TextSetter>(std::move(key), isUpperCase);
    setter.Apply(entity.Screen());
    return setter;
}
