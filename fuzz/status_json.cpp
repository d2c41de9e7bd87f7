// Status templates (assets/BuffDebuffs) read by StatusTemplates::Parse: a template is refused
// with a reason, or read for exactly the type it is filed under.
#include "content/StatusTemplates.h"
#include "FuzzSupport.h"
#include "JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = fuzz::ParseAsset(fuzz::Text(data, size));
    if (!json) return 0;
    // Filed under the type it names when it names one, and under another type by the input's size,
    // so the mismatch is tried too.
    std::vector<BuffDebuffType> filedUnder = {static_cast<BuffDebuffType>(size % kBuffDebuffTypeCount)};
    if (json->is_object() && json->contains("type") && json->at("type").is_number_integer()) {
        const auto type = json->at("type").get<long long>();
        if (type >= 0 && type < kBuffDebuffTypeCount) filedUnder.push_back(static_cast<BuffDebuffType>(type));
    }
    for (const BuffDebuffType expected : filedUnder) {
        std::string error;
        const auto status = StatusTemplates::Parse(*json, expected, error);
        FUZZ_CHECK(status.has_value() != !error.empty(), json->dump() + "\nerror: " + error);
        if (status) FUZZ_CHECK(status->type == expected, json->dump());
    }
    return 0;
}
