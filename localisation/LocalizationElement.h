#pragma once
// One text of the translation table, in every language the game carries.
#include <array>
#include <optional>
#include <string>

#include "engine/Json.h"

namespace game {

class LocalizationElement {
public:
    std::string Id;
    std::string English;
    std::string French;
    std::string German;
    std::string Italian;
    std::string Spanish;
    std::string Swedish;
    std::string Chinese;
    std::string Russian;
    std::string Korean;
    std::string Romanian;
    std::string Turkish;
    std::string Portuguese;
    std::string Arabic;
    std::string Hindi;
    std::string Polish;
    std::string Japanese;

    // The languages by their field names, in the table's order.
    using Field = std::string LocalizationElement::*;
    static const std::array<std::pair<const char*, Field>, 16>& Languages();

    // The element, or nothing with `error` naming a member that is not text.
    // A missing member is left empty.
    static std::optional<LocalizationElement> FromJson(const engine::Json& json, std::string& error);
};

}  // namespace game
