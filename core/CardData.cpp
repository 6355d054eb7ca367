/*
 * Fills in the card members that need parsing, shared ownership or the colour list. A card's
 * blocked sides live in two forms: the text, and a record that is parsed from it on first request
 * and then kept. Colours are looked up by level on every call, so they follow a changed level at
 * once.
 */
#include "core/CardData.h"

#include <cstdio>
#include <stdexcept>

// Up to the cards: a card's colour accessors are its own, the colour list lives with the cards.
#include "cards/ColorsModel.h"

namespace game {

void CardData::SetTypeString(std::string_view name) {
    auto parsed = ParseEnum<CardType>(name);
    if (!parsed) throw std::invalid_argument("Not a card type: \"" + std::string(name) + "\"");
    SetType(*parsed);
}

std::shared_ptr<CardData> CardData::GetCopy() const {
    auto copy = std::make_shared<CardData>(x, y, level);
    copy->typeValue = typeValue;
    copy->_blockedSidesData = _blockedSidesData;
    return copy;
}

std::shared_ptr<BlockedSidesData> CardData::GetBlockedSidesData() {
    if (!_blockedSidesData) {
        auto data = std::make_shared<BlockedSidesData>();
        // The record is kept even when the text does not parse, so the parse is not repeated and
        // callers still get an object.
        BlockedSidesData::TryParse(blockedSides, *data);
        _blockedSidesData = std::move(data);
    }
    return _blockedSidesData;
}

void CardData::SetBlockedSides(std::string_view text) {
    BlockedSidesData parsed;
    // Replaces the record instead of editing it, because copies from GetCopy may still point at
    // the old one.
    if (BlockedSidesData::TryParse(text, parsed)) _blockedSidesData = std::make_shared<BlockedSidesData>(parsed);
}

std::string CardData::color() const { return ColorsModel::GetRawColorByLevel(level); }
engine::Color CardData::colorRGBA() const { return ColorsModel::GetColorByLevel(level); }
std::optional<CardColor> CardData::GetCardColor() const { return ColorsModel::GetCardColorByLevel(level); }

std::string CardData::ToString() const {
    char pos[64];
    std::snprintf(pos, sizeof pos, "(%.1f, %.1f)", static_cast<double>(x), static_cast<double>(y));
    return "Type: " + typeString() + ", Level: " + std::to_string(level) + ", Position: " + pos +
           ", Blocked Sides: " + (_blockedSidesData ? _blockedSidesData->ToString() : std::string()) + "|" +
           blockedSides;
}

}  // namespace game
