// A replay file, read by ReplayFromJson. Whatever the text, the reader answers (never throws):
// a replay, or a reason. A replay it accepts has its ticks in order and within its end, and
// writing it out reads back as the same replay.
#include "FuzzSupport.h"
#include "app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    const ReplayRead read = ReplayFromJson(text);
    if (!read.replay) {
        FUZZ_CHECK(!read.error.empty(), "refused without a reason: " + text);
        return 0;
    }
    int64_t previous = 0;
    for (const ReplayInput& in : read.replay->inputs) {
        FUZZ_CHECK(in.tick >= previous && in.tick <= read.replay->endTick, text);
        previous = in.tick;
    }
    const std::string written = ReplayToJson(*read.replay);
    const ReplayRead again = ReplayFromJson(written);
    FUZZ_CHECK(again.replay && ReplayToJson(*again.replay) == written, "does not read back: " + written);
    return 0;
}
