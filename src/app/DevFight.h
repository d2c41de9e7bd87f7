#pragma once
// `cardmire --fight NAME [--class SLIME|KOBOLD] [--seed N]`: a window that opens straight into
// one fight with the class's starting deck, for trying the fight screen by hand.
#include "app/AppOptions.h"

int RunDevFight(const AppOptions& options);
