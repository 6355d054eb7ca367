/*
 * Keeps the reset callbacks in one process-wide list that registration appends to and a full reset
 * replays backwards.
 */
#include "engine/Statics.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    // Built on first call, so static initialisers in other files can register in whatever order
    // they run.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

bool Statics::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void Statics::ResetAll() {
    auto& resets = Resets();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace engine
