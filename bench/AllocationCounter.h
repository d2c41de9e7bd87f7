#pragma once
// Counts heap allocations of the whole program, so a benchmark can report allocations per
// operation next to its time. Include from exactly one file of a benchmark program: it
// replaces the global operator new and delete.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace benchalloc {
inline std::atomic<long long> count{0};
inline long long Count() { return count.load(std::memory_order_relaxed); }
}  // namespace benchalloc

// Not inlined: GCC would otherwise see free() of a pointer from malloc in operator new and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    benchalloc::count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
