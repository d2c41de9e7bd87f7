#pragma once
// Card, effect-line, enemy-move and class records to and from their JSON asset form. Keys are
// the member names, enumerations are integers, and numbers kept as text accept a JSON string or
// a JSON integer. Missing optional keys keep the record's defaults. A missing required key, a
// value of the wrong kind or an enumeration value out of range is logged with the asset name and
// the key, and the record is refused (nullopt) so the caller can skip it; an unknown key is
// warned about and ignored. The key tables are in assets/README.md.
//
// Content limits, refused the same way: a plain repeat count above 100, a number in a value
// beyond -9999 to 9999 (alone or inside an expression), a plain mana cost above 10 (a card's
// `manaCost` or a line's `cardDrawManaCost`). Repeats known only as the line resolves are cut
// at 100 there (CardEffect::GetRepeatCount).
#include "content/Card.h"
#include "content/CardEffect.h"
#include "content/ClassProperties.h"
#include "content/EnemyAttack.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

std::optional<Card> CardFromJson(const nlohmann::json& json, const std::string& assetName);
std::optional<CardEffect> CardEffectFromJson(const nlohmann::json& json, const std::string& assetName);
std::optional<EnemyAttack> EnemyAttackFromJson(const nlohmann::json& json, const std::string& assetName);
// startingCards stays empty: only the names are read (startingCardNames).
std::optional<ClassProperties> ClassPropertiesFromJson(const nlohmann::json& json, const std::string& assetName);

nlohmann::json ToJson(const Card& card);
nlohmann::json ToJson(const CardEffect& effect);
nlohmann::json ToJson(const EnemyAttack& attack);
nlohmann::json ToJson(const ClassProperties& properties);  // writes startingCardNames as startingCards
