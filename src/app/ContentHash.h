#pragma once
// The content version a recording was made on: FNV-1a over every file the rules read under
// the assets folder (the cards, classes, statuses, enemies, encounters and language tables),
// each as its path relative to the folder and its bytes, in path order. The art (Images/), the
// sounds (Sounds/) and the notes (*.md) are left out: they cannot change a game, so a replay
// stays good across a new picture.
#include <cstdint>
#include <filesystem>

uint64_t ContentHash(const std::filesystem::path& assets);
