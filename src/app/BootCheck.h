#pragma once
// What a command line asks for, checked against the content folder and the screen before
// anything runs: a wrong --assets, a mistyped encounter or a missing display is one clear
// message and kExitCannotDo, never an empty fight or a menu over nothing. Every mode of
// `cardmire` (window, --headless, --autoplay, --fight) passes through Refusal() in RunApp.
#include "app/AppOptions.h"
#include "engine/ContentCache.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace BootCheck {

// The message of every windowed mode without a display; it names the headless command.
inline constexpr const char* kNoDisplay =
    "cardmire: no display is available for the game window; play headless instead: "
    "./play --autoplay --fights 10 --policy greedy";

// "" when the folder holds what a fight needs (cards, the classes' starting decks, encounters,
// enemies, statuses, texts); else what is missing, naming the folder on its first line.
// `playerClass` "" checks both classes. With `content` (a cache of these assets alone), what
// the check parses stays there for the games that read it next.
std::string MissingContent(const std::filesystem::path& assets, const std::string& playerClass = "",
                           std::shared_ptr<eng::ContentCache> content = {});

// The encounters of the folder, sorted: the names under Encounters/.
std::vector<std::string> EncounterNames(const std::filesystem::path& assets);

// "" when `name` is one of the folder's encounters; else a message listing the ones there are.
// `flag` names where the name came from ("--encounter", "--fight").
// "Act1_1,Act1_2" -> {"Act1_1", "Act1_2"}; "" -> none.
std::vector<std::string> EncounterList(const std::string& names);
std::string UnknownEncounter(const std::filesystem::path& assets, const std::string& flag, const std::string& name);

// Everything above for one command line, the display included: "" when it can run.
std::string Refusal(const AppOptions& options);

}  // namespace BootCheck
