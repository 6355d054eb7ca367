#pragma once
// One card (a block) of the board or the pipeline. Held by shared_ptr: the
// same card object may sit in several lists, and the saved game keeps that.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/BlockedSidesData.h"
#include "core/Enums.h"
#include "engine/Math.h"

namespace game {

class CardColor;

class CardData {
public:
    // Board column and row, 1-based from the top left; outside 1..size while
    // the card lies beyond the board during a slide.
    float x = 0;
    float y = 0;
    int level = 0;  // 0 is an empty cell
    int typeValue = 0;
    // The parsed blocked sides, shared with every copy; null until first asked for.
    std::shared_ptr<BlockedSidesData> _blockedSidesData;
    // Authored four-digit form, read once into the record and never rewritten.
    std::string blockedSides;

    CardData() = default;
    CardData(float x_, float y_, int level_, CardType type_ = CardType::STANDARD)
        : x(x_), y(y_), level(level_), typeValue(static_cast<int>(type_)) {}

    engine::Vector2 position() const { return {x, y}; }
    void SetPosition(engine::Vector2 p) { x = p.x; y = p.y; }

    CardType type() const { return static_cast<CardType>(typeValue); }
    void SetType(CardType t) { typeValue = static_cast<int>(t); }

    // The type's name ("STANDARD", "OBSTACLE", ...).
    std::string typeString() const { return game::ToString(type()); }
    // Throws std::invalid_argument for a name outside CardType and leaves the
    // card as it was; use ParseEnum<CardType> first to check a name.
    void SetTypeString(std::string_view name);

    // Same position, level, type and the same blocked-sides record; no raw text.
    std::shared_ptr<CardData> GetCopy() const;

    // Never null: the record is built from the text form on first request.
    std::shared_ptr<BlockedSidesData> GetBlockedSidesData();
    // A new record from a four-digit text; any other text leaves the card as it is.
    // The text field itself stays unchanged.
    void SetBlockedSides(std::string_view text);
    const std::string& GetBlockedSidesRaw() const { return blockedSides; }

    std::string GetLevelRichText() const { return std::to_string(level); }

    // The level's colour from the colour list (include cards/CardColor.h to
    // use the record): its code text, the colour itself, and the whole entry.
    std::string color() const;
    engine::Color colorRGBA() const;
    std::optional<CardColor> GetCardColor() const;

    // "Type: STANDARD, Level: 3, Position: (1.0, 2.0), Blocked Sides: <record>|<raw>"
    std::string ToString() const;
};

}  // namespace game
