/*
 * Builds a timed wait the first time its length is requested and returns that same object for
 * later requests, until the registered reset empties the table.
 */
#include "animation/AnimationsDurationsModel.h"

#include <cmath>

#include "engine/Statics.h"

namespace game {

std::map<float, engine::WaitForSeconds> AnimationsDurationsModel::waitsByDuration;

namespace {
const bool kReset = engine::Statics::Register([] { AnimationsDurationsModel::waitsByDuration.clear(); });
}  // namespace

const engine::WaitForSeconds& AnimationsDurationsModel::GetWaitFromValue(float value) {
    if (std::isnan(value)) value = 0;  // a NaN key would break the table's ordering
    auto it = waitsByDuration.find(value);
    if (it == waitsByDuration.end()) it = waitsByDuration.emplace(value, engine::WaitForSeconds(value)).first;
    // Refers into the table, so it dies when waitsByDuration is cleared.
    return it->second;
}

}  // namespace game
