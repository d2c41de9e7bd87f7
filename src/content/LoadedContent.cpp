/*
 * Makes one content object reachable per thread: construction stores it in a thread-local pointer
 * and refuses a second, destruction clears it.
 */
#include "content/LoadedContent.h"

#include <stdexcept>

namespace {
thread_local LoadedContent* g_current = nullptr;
}  // namespace

LoadedContent::LoadedContent() {
    if (g_current) throw std::logic_error("a game's content is already loaded on this thread");
    g_current = this;
}

LoadedContent::~LoadedContent() { g_current = nullptr; }

LoadedContent* LoadedContent::Find() { return g_current; }
