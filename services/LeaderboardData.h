#pragma once
// One leaderboard row: what the game posts after a game and what the server
// stores and lists. Plain fields, no engine, so dyeworks-server uses the same
// record; the JSON rows carry the same member names.
#include <optional>
#include <string>

#include "services/FormFields.h"

namespace game {

class LeaderboardData {
public:
    int id = 0;  // the server's row number; the game always sends 0
    std::string name;
    int level = 0;
    std::string deviceId;
    int dateStamp = 0;  // whole days since 1970-01-01 on the poster's clock
    std::string platform;
    std::string version;

    // "id", "name", "level", "deviceId", "dateStamp", "platform", "version",
    // in that order, integers as decimal text.
    FormFields GetForm() const;
    void UpdateData() {}
    std::string ToString() const;

    // Reads the record back from a decoded form: every field present once and
    // the integers whole decimals. Other fields are ignored, so an older server
    // accepts a newer game's extra fields. Nothing, with `error`, otherwise.
    static std::optional<LeaderboardData> FromForm(const FormFields& form, std::string* error = nullptr);

    bool operator==(const LeaderboardData&) const = default;
};

}  // namespace game
