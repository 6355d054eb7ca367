#pragma once
// One entry of the colour list: the colour a level is drawn in, with its
// names. Fields keep the names the shipped list uses.
#include <string>
#include <string_view>

#include "engine/Json.h"
#include "engine/Math.h"

namespace game {

class CardColor {
public:
    int Level = 0;
    std::string ColorValue;  // "RRGGBB" or "RRGGBBAA", "#" and "0x" allowed
    std::string FullName;
    std::string ShortName;  // carried for the list's authors
    std::string Quote;      // carried for the list's authors

    CardColor() = default;
    CardColor(int level, std::string value, std::string fullName = "", std::string shortName = "")
        : Level(level), ColorValue(std::move(value)), FullName(std::move(fullName)), ShortName(std::move(shortName)) {}

    static engine::Color HexToColor(std::string_view hex);
    // The colour to draw.
    engine::Color color() const { return HexToColor(ColorValue); }
    // Six upper-case digits from the colour's red, green and blue; alpha is dropped.
    void SetColorValue(engine::Color value);

    // "<size=60>7 I</size>ndigo": the level and the initial drawn at `size`,
    // the rest at the surrounding size. Empty without a name.
    std::string GetFullNameWithLevelRichText(int size) const;
    std::string ToString() const;

    engine::Json ToJson() const;
    // Missing or mistyped fields read as empty.
    static CardColor FromJson(const engine::Json& json);

    bool operator==(const CardColor&) const = default;
};

}  // namespace game
