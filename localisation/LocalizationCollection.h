#pragma once
// The root record of the shipped translation table: { "LocalizationList": [...] }.
#include <optional>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "localisation/LocalizationElement.h"

namespace game {

class LocalizationCollection {
public:
    std::vector<LocalizationElement> LocalizationList;

    // The table, or nothing with `error` naming the first member of the wrong
    // type. A missing list is an empty table.
    static std::optional<LocalizationCollection> FromJson(const engine::Json& json, std::string& error);
};

}  // namespace game
