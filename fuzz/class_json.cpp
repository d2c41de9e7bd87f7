// Class properties (assets/ClassProperties) read by ClassPropertiesFromJson: refused or read
// whole, and writing them out and reading them again gives the same record.
#include "content/CardJson.h"
#include "FuzzSupport.h"
#include "JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = fuzz::ParseAsset(fuzz::Text(data, size));
    if (!json) return 0;
    const std::optional<ClassProperties> properties = ClassPropertiesFromJson(*json, "ClassProperties/Fuzz");
    if (!properties) return 0;
    const std::string written = ToJson(*properties).dump();
    FUZZ_CHECK(fuzz::InRange(properties->playerClass, Card::kClassCount), written);
    FUZZ_CHECK(properties->startingCards.empty(), written);  // only the names are read
    const auto again = ClassPropertiesFromJson(ToJson(*properties), "ClassProperties/Fuzz");
    FUZZ_CHECK(again.has_value() && ToJson(*again).dump() == written, written);
    return 0;
}
