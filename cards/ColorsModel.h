#pragma once
// The level colours, loaded from the shipped list at the first lookup and
// kept for the process. Level L >= 1 is drawn in entry (L - 1) mod n, so the
// list repeats past its end; level 0, an empty cell, is white.
#include <optional>
#include <string>
#include <vector>

#include "cards/CardColor.h"
#include "engine/Math.h"

namespace game {

class ColorsModel {
public:
    static constexpr const char* COLORS_LIST_PATH = "Colors/ColorsList";
    static constexpr const char* COLORS_LIST_PATH_EDITOR = "Assets/Resources/Colors/ColorsList.json";
    static constexpr const char* EMPTY_COLOR = "ffffff";

    static std::vector<CardColor> colorsList;
    static bool colorsLoaded;

    // Loads the list once and lets challenge texts name their colours.
    static void Init();
    // Reads and parses the list into a new colorsList. A missing or broken
    // resource is logged as an error and leaves the list empty.
    static void ExtractColorCollection();
    // The text of the shipped resource at path, empty when there is none.
    static std::string ReadJson(const std::string& path);

    // EMPTY_COLOR below level 1. With an empty list every level shows the
    // invalid-colour marker rather than failing.
    static std::string GetRawColorByLevel(int level);
    // Nothing for level <= 0 (or an empty list).
    static std::optional<CardColor> GetCardColorByLevel(int level);
    static engine::Color GetColorByLevel(int level);

    // The loaded list as indented JSON, in the shipped file's form, for
    // authoring the list; logs "Writing new colors list: " and the JSON.
    static std::string WriteColorsListJson();
};

}  // namespace game
