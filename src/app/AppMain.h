#pragma once
#include "app/AppOptions.h"

// Boots the game with the options and runs it; returns the process exit code.
int RunApp(const AppOptions& options);
