/*
 * Stamps each new input record with the game clock.
 */
#include "input/IUserInputData.h"

#include "engine/Time.h"

namespace game {

UserInputRecord::UserInputRecord() : time_(engine::Time::time()) {}

}  // namespace game
