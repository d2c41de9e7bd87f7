#pragma once
// Small content of the tests' own (tests/fixtures/fight_rules, its README lists it): "Strike"
// (6 damage), "Guard" (5 armour), "Curse" (unplayable), a "BlueGeonid" of 30 health that hooks
// for 4 and weak, then strikes for 6, a definition for every first-act enemy class, a copy of the
// status templates and the texts a fight shows. The fight builder fights on it unless told
// otherwise, so retuning the shipped content breaks no rule test.

namespace testsupport {

inline constexpr const char* kRuleContent = CARDMIRE_TEST_FIXTURES "/fight_rules";

}  // namespace testsupport
