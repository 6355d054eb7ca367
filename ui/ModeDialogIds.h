#pragma once
// The ids the time-trial and challenge dialogs register under. They sit past
// the named ids, in free cells of the parking grid.
#include "ui/DialogId.h"

namespace game {

inline constexpr DialogId CHALLENGES_DIALOG = static_cast<DialogId>(8);
inline constexpr DialogId MODE_RESULT_DIALOG = static_cast<DialogId>(9);

}  // namespace game
