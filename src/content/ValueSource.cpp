#include "content/ValueSource.h"

#include "content/LoadedContent.h"

#include <stdexcept>

namespace {
// Answers the plain defaults and holds no state, so every session may share it.
ValueSource gDefaultSource;
}  // namespace

ValueSource::~ValueSource() = default;

ValueSource* ValueSource::Current() {
    const LoadedContent* content = LoadedContent::Find();
    if (content && content->valueSource) return content->valueSource;
    return &gDefaultSource;
}

void ValueSource::SetCurrent(ValueSource* source) {
    LoadedContent* content = LoadedContent::Find();
    if (!content) {
        if (!source) return;
        throw std::logic_error("a value source is installed inside a game");
    }
    content->valueSource = source;
}
