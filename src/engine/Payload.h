#pragma once
// What an event or a named call carries: nothing, a boxed integer or a pointer to a game
// object. std::any keeps the bus free of game types.
#include <any>

namespace eng {
using Payload = std::any;
}
