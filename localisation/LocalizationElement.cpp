/*
 * Fills an element from a JSON object by walking one table that pairs language names with pointers
 * to members, the same table LocalizationManager searches to find the text for a device language.
 */
#include "localisation/LocalizationElement.h"

namespace game {

const std::array<std::pair<const char*, LocalizationElement::Field>, 16>& LocalizationElement::Languages() {
    using E = LocalizationElement;
    // The array size must match the rows: with fewer than 16, the rest would hold null names and
    // null member pointers, which the loop in FromJson would then use.
    static const std::array<std::pair<const char*, Field>, 16> languages{{
        {"English", &E::English},   {"French", &E::French},       {"German", &E::German},  {"Italian", &E::Italian},
        {"Spanish", &E::Spanish},   {"Swedish", &E::Swedish},     {"Chinese", &E::Chinese}, {"Russian", &E::Russian},
        {"Korean", &E::Korean},     {"Romanian", &E::Romanian},   {"Turkish", &E::Turkish}, {"Portuguese", &E::Portuguese},
        {"Arabic", &E::Arabic},     {"Hindi", &E::Hindi},         {"Polish", &E::Polish},  {"Japanese", &E::Japanese},
    }};
    return languages;
}

std::optional<LocalizationElement> LocalizationElement::FromJson(const engine::Json& json, std::string& error) {
    if (!json.isObject()) {
        error = "an element is not an object";
        return std::nullopt;
    }
    LocalizationElement element;
    auto read = [&](const char* key, std::string& out) {
        const engine::Json& v = json[key];
        // Null leaves the member as the empty string it started as, so an untranslated text is no
        // error.
        if (v.isNull()) return true;
        if (!v.isString()) {
            error = std::string(key) + " is not text";
            return false;
        }
        out = v.asString();
        return true;
    };
    if (!read("Id", element.Id)) return std::nullopt;
    for (const auto& [name, field] : Languages())
        if (!read(name, element.*field)) return std::nullopt;
    return element;
}

}  // namespace game
