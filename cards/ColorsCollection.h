#pragma once
// The root record of the shipped colour list: { "Colors": [ ... ] }.
#include <string>
#include <vector>

#include "cards/CardColor.h"
#include "engine/Json.h"

namespace game {

class ColorsCollection {
public:
    std::vector<CardColor> Colors;

    engine::Json ToJson() const;
    // Entries in list order; a missing or mistyped "Colors" gives an empty list.
    static ColorsCollection FromJson(const engine::Json& json);
};

}  // namespace game
