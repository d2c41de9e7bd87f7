// Card definitions (assets/Cards, assets/Cards/Classes) read by CardFromJson. A definition is
// either refused or read whole: every enumeration in range, and writing the card out and reading
// it again gives the same card. A card that reads can be shown and levelled without fault.
#include "content/CardJson.h"
#include "FuzzSupport.h"
#include "JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = fuzz::ParseAsset(fuzz::Text(data, size));
    if (!json) return 0;
    (void)CardEffectFromJson(*json, "Cards/Fuzz");  // a lone effect line, as relics build them
    const std::optional<Card> card = CardFromJson(*json, "Cards/Fuzz");
    if (!card) return 0;

    const std::string written = ToJson(*card).dump();
    FUZZ_CHECK(fuzz::InRange(card->type, Card::kTypeCount) && fuzz::InRange(card->cardClass, Card::kClassCount) &&
                   fuzz::InRange(card->rarity, Card::kRarityCount) && fuzz::InRange(card->usage, Card::kUsageCount) &&
                   fuzz::InRange(card->build, Card::kBuildCount) &&
                   fuzz::InRange(card->buildGroup, Card::kBuildGroupCount),
               written);
    for (const CardEffect& line : card->effects) {
        FUZZ_CHECK(fuzz::InRange(line.effectType, CardEffect::kEffectTypeCount) &&
                       fuzz::InRange(line.targetType, CardEffect::kTargetTypeCount) &&
                       fuzz::InRange(line.buffDebuffType, kBuffDebuffTypeCount),
                   written);
        (void)line.GetValue();
        (void)line.GetRepeatCount();
    }
    const std::optional<Card> again = CardFromJson(ToJson(*card), "Cards/Fuzz");
    FUZZ_CHECK(again.has_value(), written);
    FUZZ_CHECK(ToJson(*again).dump() == written, written + "\nread again as\n" + ToJson(*again).dump());

    (void)card->UpdateCardDescription();
    (void)Card::StringManaCostToInt(card->manaCost);
    Card levelled = card->Copy();
    levelled.SetValueByLevel();
    (void)levelled.UpdateCardDescription();
    return 0;
}
