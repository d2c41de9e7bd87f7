// Enemy definitions (assets/Enemies) read by EnemyDefinition::FromJson, and enemy moves read by
// EnemyAttackFromJson. A definition is refused or read whole: its health above 0 and equal to
// the file's number, every move read, and every number of every move evaluable.
#include "content/CardJson.h"
#include "content/EnemyDefinition.h"
#include "FuzzSupport.h"
#include "JsonInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = fuzz::ParseAsset(fuzz::Text(data, size));
    if (!json) return 0;
    if (const auto move = EnemyAttackFromJson(*json, "Enemies/Fuzz move")) {
        FUZZ_CHECK(fuzz::InRange(move->intentionType, EnemyAttack::kIntentionTypeCount), json->dump());
        const auto again = EnemyAttackFromJson(ToJson(*move), "Enemies/Fuzz move");
        FUZZ_CHECK(again && ToJson(*again) == ToJson(*move), json->dump());
    }

    const std::optional<EnemyDefinition> enemy = EnemyDefinition::FromJson(*json, "Fuzz");
    if (!enemy) return 0;
    FUZZ_CHECK(enemy->baseHealth > 0, json->dump());
    // The health is the file's number, not another one that the number was squeezed into.
    FUZZ_CHECK(json->at("baseHealth").get<double>() == static_cast<double>(enemy->baseHealth), json->dump());
    FUZZ_CHECK(enemy->moves.size() == json->at("moves").size(), json->dump());
    for (const auto& [field, move] : enemy->moves) {
        FUZZ_CHECK(fuzz::InRange(move.intentionType, EnemyAttack::kIntentionTypeCount), field);
        for (const CardEffect& line : move.effects) {
            (void)line.GetValue();
            (void)line.GetRepeatCount();
        }
    }
    return 0;
}
