/*
 * Reads the server's score list from JSON. The collection reader walks the "data" array and calls
 * the row reader on each element, which in turn uses ReadInt for the integer members. Failures are
 * graded: a bad member spoils its row, a bad row is skipped with a warning, and a wrong outer
 * shape fails the whole reply.
 */
#include "services/LeaderboardCollection.h"

#include <cmath>

#include "engine/Log.h"

namespace game {

FormFields LeaderboardCollection::GetForm() const {
    engine::Log::Error("A leaderboard collection is never sent");
    return {};
}

std::string LeaderboardCollection::ToString() const {
    return "LeaderboardCollection: " + (data ? std::to_string(data->size()) + " rows" : std::string("no data"));
}

namespace {

bool ReadInt(const engine::Json& value, int& out) {
    if (value.isNumber()) {
        double d = value.asNumber();
        // The comparison with floor refuses fractions such as 12.5. The range test must precede
        // the cast, because converting a double that does not fit in an int is undefined.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0) return false;
        out = static_cast<int>(d);
        return true;
    }
    if (value.isString()) {
        // Strings follow the same strict rules as form fields, so "12" is accepted and "012" or "
        // 12" is not.
        auto parsed = ParseFormInt(value.asString());
        if (parsed) out = *parsed;
        return parsed.has_value();
    }
    return false;
}

}  // namespace

bool ReadJson(const engine::Json& object, LeaderboardData& out, std::string& error) {
    if (!object.isObject()) {
        error = "a row is not a JSON object";
        return false;
    }
    for (const auto& [key, value] : object.members()) {
        // Each known key selects one destination, either a number or a text. An unknown key leaves
        // both pointers null and passes through the checks below untouched.
        int* number = key == "id" ? &out.id : key == "level" ? &out.level : key == "dateStamp" ? &out.dateStamp : nullptr;
        std::string* text = key == "name"       ? &out.name
                            : key == "deviceId" ? &out.deviceId
                            : key == "platform" ? &out.platform
                            : key == "version"  ? &out.version
                                                : nullptr;
        if (value.isNull()) continue;  // a null member leaves the field as it was
        // On failure the fields read earlier stay changed, so a caller should discard `out` when
        // this returns false.
        if (number && !ReadInt(value, *number)) {
            error = "member \"" + key + "\" is not a whole number in range";
            return false;
        }
        if (text) {
            if (!value.isString()) {
                error = "member \"" + key + "\" is not a string";
                return false;
            }
            *text = value.asString();
        }
    }
    return true;
}

bool ReadJson(const engine::Json& object, LeaderboardCollection& out, std::string& error) {
    if (!object.isObject()) {
        error = "the reply is not a JSON object";
        return false;
    }
    const engine::Json& rows = object["data"];
    // Success with `data` still unset, which callers can tell apart from an empty array: that one
    // gives a list with no rows.
    if (rows.isNull()) return true;
    if (!rows.isArray()) {
        error = "member \"data\" is not an array";
        return false;
    }
    out.data.emplace();
    out.data->reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        LeaderboardData row;
        // A separate string keeps row problems out of the caller's `error`. The reply still
        // succeeds even if no row was readable.
        std::string rowError;
        if (ReadJson(rows[i], row, rowError)) {
            out.data->push_back(std::move(row));
        } else {
            engine::Log::Warning("Leaderboard row " + std::to_string(i) + " left out: " + rowError);
        }
    }
    return true;
}

}  // namespace game
