#pragma once
// What every fuzz target shares: a quiet log (the readers log every refusal, which would drown
// the fuzzer's own output and slow it down), the input as text, and property checks that stop
// the run with a message naming the property, so a broken property is a finding like a crash.
#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// FUZZ_LOG=1 keeps the log, to see what a reader said about one input.
inline void QuietLog() {
    if (!std::getenv("FUZZ_LOG")) eng::Logger().set_level(spdlog::level::off);
}

// Every target starts quiet, once per program before libFuzzer's first input, so a target needs
// no initialiser of its own just for that.
inline const bool kQuietFromStart = (QuietLog(), true);

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* property, const char* file, int line, std::string_view detail) {
    std::fprintf(stderr, "\n=== property broken at %s:%d: %s\n%.*s\n", file, line, property,
                 static_cast<int>(detail.size() > 2000 ? 2000 : detail.size()), detail.data());
    std::abort();
}

}  // namespace fuzz

// Checks a property of the reader; `detail` (a string) says what was seen.
#define FUZZ_CHECK(condition, detail)                                            \
    do {                                                                         \
        if (!(condition)) fuzz::Broken(#condition, __FILE__, __LINE__, (detail)); \
    } while (0)
