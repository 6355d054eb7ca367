/*
 * Counts the live input holds and makes sure a token gives back its count at most once.
 */
#include "core/InputHold.h"

#include "engine/Statics.h"

namespace game {

int InputHold::count_ = 0;
std::uint64_t InputHold::generation_ = 1;

const bool InputHold::resetRegistered_ = engine::Statics::Register([] {
    count_ = 0;
    ++generation_;
});

InputHold::Token InputHold::Acquire() {
    ++count_;
    return Token(generation_);
}

InputHold::Token& InputHold::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // The hold this token already has must go first, or its count would never be given back.
        Release();
        generation_ = other.generation_;
        held_ = other.held_;
        other.held_ = false;
    }
    return *this;
}

void InputHold::Token::Release() {
    if (!held_) return;
    held_ = false;
    // After a reset the count no longer includes this hold, so an older token must not lower it.
    if (generation_ == InputHold::generation_ && InputHold::count_ > 0) --InputHold::count_;
}

}  // namespace game
