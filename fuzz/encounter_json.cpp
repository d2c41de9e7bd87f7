// Encounters (assets/Encounters) read by EncounterData::FromJson: refused, or read with every
// entry either kept whole or skipped, and the encounter's gold equal to the file's number.
#include "FuzzSupport.h"
#include "JsonInput.h"
#include "run/EncounterData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = fuzz::ParseAsset(fuzz::Text(data, size));
    if (!json) return 0;
    const std::optional<EncounterData> encounter = EncounterData::FromJson(*json, "Fuzz");
    if (!encounter) return 0;
    const std::string text = json->dump();
    FUZZ_CHECK(encounter->eventCoinAmount >= 0, text);
    if (json->contains("eventCoinAmount")) {
        FUZZ_CHECK(json->at("eventCoinAmount").get<double>() == static_cast<double>(encounter->eventCoinAmount), text);
    }
    FUZZ_CHECK(encounter->enemies.size() <= json->at("enemies").size(), text);
    for (const EncounterData::Entry& entry : encounter->enemies) FUZZ_CHECK(entry.links.is_object(), text);
    return 0;
}
