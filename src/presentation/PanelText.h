#pragma once
// How the fight's panels write a status or keyword description: its bracketed keywords
// localised and coloured, "{0}" filled with the status's X, and a slime form's "{slime}X"
// written as the slime's strength. A status close-up knows X and the live strength; a card's
// keyword panel knows neither, so there "{0}" is empty and "{slime}X" reads "X" ("X damage").
// One function for every panel, so no panel shows a raw placeholder.
#include <optional>
#include <string>
#include <string_view>

// `description` as a panel shows it. With a slime strength, the letter after "{slime}" (the
// "X" that stands for it) gives way to the number.
std::string PanelText(std::string_view description, std::string_view x = {}, std::optional<int> slimeStrength = {},
                      int keywordMode = 0);
