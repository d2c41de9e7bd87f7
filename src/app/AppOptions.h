#pragma once
// The command line of `cardmire`.
#include <filesystem>
#include <optional>
#include <string>

struct AppOptions {
    std::filesystem::path assets;   // --assets DIR (default: next to the executable, else the source tree)
    std::filesystem::path dataDir;  // --data-dir DIR (default: $XDG_DATA_HOME/cardmire)
    bool headless = false;          // --headless: no window
    std::optional<int> seed;        // --seed N
    bool exitRequested = false;     // --help or --version was answered
    int exitCode = 0;
};

// Parses argv; prints help, version or errors itself (exitRequested is then set).
AppOptions ParseCommandLine(int argc, char** argv);
