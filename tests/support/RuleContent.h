#pragma once
// Small content of the tests' own (tests/fixtures/fight_rules): "Strike" (6 damage), "Guard"
// (5 armour), "Curse" (unplayable), a "BlueGeonid" of 30 health that hooks for 4 and weak, then
// strikes for 6, and a copy of the status templates. Tests of rules fight on it, so retuning the
// shipped content breaks none.

namespace testsupport {

inline constexpr const char* kRuleContent = CARDMIRE_TEST_FIXTURES "/fight_rules";

}  // namespace testsupport
