/*
 * Converts a colour list entry to and from JSON and builds its display texts. Colour parsing and
 * formatting are left to ColorsUtils, and the colour itself is stored as hex text.
 */
#include "cards/CardColor.h"

#include <algorithm>

#include "cards/ColorsUtils.h"

namespace game {
namespace {
// Bytes in the first UTF-8 character, so a name starting with "É" is not cut in half.
std::size_t FirstCharLength(const std::string& text) {
    // Unsigned, because where char is signed a byte above 0x7F would be negative and pass as
    // ASCII.
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // "É" starts with 0xC3, giving 2; a name that ends inside its first character gives only the
    // bytes it has.
    return std::min(n, text.size());
}
}  // namespace

engine::Color CardColor::HexToColor(std::string_view hex) { return ColorsUtils::HexToColor(hex); }

void CardColor::SetColorValue(engine::Color value) { ColorValue = ColorsUtils::ColorToHex(value); }

std::string CardColor::GetFullNameWithLevelRichText(int size) const {
    if (FullName.empty()) return "";
    std::size_t initial = FirstCharLength(FullName);
    return "<size=" + std::to_string(size) + ">" + std::to_string(Level) + " " + FullName.substr(0, initial) +
           "</size>" + FullName.substr(initial);
}

std::string CardColor::ToString() const {
    return "Level: " + std::to_string(Level) + "\nColor Value: " + ColorValue + "\nFull Name: " + FullName;
}

engine::Json CardColor::ToJson() const {
    // FromJson reads these same keys, so a renamed key must change in both.
    engine::Json json = engine::Json::MakeObject();
    json.Set("Level", Level);
    json.Set("ColorValue", ColorValue);
    json.Set("FullName", FullName);
    json.Set("ShortName", ShortName);
    json.Set("Quote", Quote);
    return json;
}

CardColor CardColor::FromJson(const engine::Json& json) {
    CardColor color(json.GetInt("Level"), json.GetString("ColorValue"), json.GetString("FullName"),
                    json.GetString("ShortName"));
    // Set separately because the constructor takes no quote.
    color.Quote = json.GetString("Quote");
    return color;
}

}  // namespace game
