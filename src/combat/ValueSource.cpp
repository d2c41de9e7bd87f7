#include "combat/ValueSource.h"

namespace {
ValueSource gDefaultSource;
ValueSource* gCurrent = &gDefaultSource;
}  // namespace

ValueSource::~ValueSource() = default;

ValueSource* ValueSource::Current() { return gCurrent; }

void ValueSource::SetCurrent(ValueSource* source) { gCurrent = source ? source : &gDefaultSource; }
