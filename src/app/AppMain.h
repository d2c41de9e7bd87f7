#pragma once
#include "app/AppOptions.h"

// Checks that the options can be carried out (BootCheck), then boots the game and runs it;
// returns the process exit status (ExitStatus).
int RunApp(const AppOptions& options);
