/*
 * Converts a score row to form fields and back, and to readable text. GetForm and FromForm share
 * seven field names, so a row written by one reads back equal through the other; rename a field in
 * both or neither. The JSON row reader in LeaderboardCollection.cpp expects these names too.
 */
#include "services/LeaderboardData.h"

namespace game {

FormFields LeaderboardData::GetForm() const {
    return {
        {"id", std::to_string(id)},
        {"name", name},
        {"level", std::to_string(level)},
        {"deviceId", deviceId},
        {"dateStamp", std::to_string(dateStamp)},
        {"platform", platform},
        {"version", version},
    };
}

std::string LeaderboardData::ToString() const {
    return "\nID: " + std::to_string(id) + "\nName: " + name + "\nLevel: " + std::to_string(level) +
           "\nDevice Id: " + deviceId + "\nDateStamp: " + std::to_string(dateStamp) +
           "\nPlatform: " + platform + "\nVersion: " + version + "\n";
}

std::optional<LeaderboardData> LeaderboardData::FromForm(const FormFields& form, std::string* error) {
    LeaderboardData row;
    // Both helpers write into the row only on success and leave the reason in `error` otherwise.
    auto text = [&](const char* field, std::string& into) {
        auto value = SingleField(form, field, error);
        if (value) into = std::move(*value);
        return value.has_value();
    };
    auto number = [&](const char* field, int& into) {
        auto value = SingleField(form, field, error);
        if (!value) return false;
        auto parsed = ParseFormInt(*value);
        if (!parsed) {
            if (error) *error = std::string("field \"") + field + "\" is not a whole number";
            return false;
        }
        into = *parsed;
        return true;
    };
    // `||` stops at the first failure, so `error` describes the earliest bad field in this order,
    // and the partly filled row is dropped.
    if (!number("id", row.id) || !text("name", row.name) || !number("level", row.level) ||
        !text("deviceId", row.deviceId) || !number("dateStamp", row.dateStamp) ||
        !text("platform", row.platform) || !text("version", row.version))
        return std::nullopt;
    return row;
}

}  // namespace game
