#pragma once
// The score list the server sends: {"data": [row, ...]}. Read from JSON
// only; a collection is never sent.
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "services/IServiceable.h"
#include "services/LeaderboardData.h"

namespace game {

class LeaderboardCollection : public IServiceable {
public:
    // Absent when the reply had no "data" array.
    std::optional<std::vector<LeaderboardData>> data;

    // Never sent: an empty form, with an error logged.
    FormFields GetForm() const override;
    void UpdateData() override {}
    std::string ToString() const override;
};

// The members present set their fields; unknown members are ignored. A
// member of the wrong kind (a name that is a number, a level that is a
// word or out of int range) makes the row unreadable, with `error` saying
// which. Integers may come as JSON numbers or as decimal strings.
bool ReadJson(const engine::Json& object, LeaderboardData& out, std::string& error);
// Rows that are not readable are left out, each with a warning; a "data"
// member that is not an array makes the whole reply unreadable.
bool ReadJson(const engine::Json& object, LeaderboardCollection& out, std::string& error);

}  // namespace game
