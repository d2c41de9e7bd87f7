/*
 * Gathers clearing functions in one process-wide list and calls them in the order they were
 * registered.
 */
#include "engine/InstancePointers.h"

#include <vector>

namespace eng {
namespace {

std::vector<InstancePointers::Clear>& Clears() {
    // Built on first use, so registering works whichever file's statics are initialised first.
    static std::vector<InstancePointers::Clear> clears;
    return clears;
}

}  // namespace

bool InstancePointers::Register(Clear clear) {
    Clears().push_back(clear);
    return true;
}

void InstancePointers::ClearAll() {
    for (Clear clear : Clears()) clear();
}

}  // namespace eng
