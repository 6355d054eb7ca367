/*
 * Splits a marked-up string into runs of one style each, scanning once from left to right. Sizes
 * and colours sit on stacks and bold is a count, so an end tag brings back the style around it.
 * Text collects in a pending string until a known tag or the end of the input flushes it as a run.
 */
#include "platform/raster/RichText.h"

#include <cstdlib>

namespace platform::raster {
namespace {

bool ParseHexColor(const std::string& hex, engine::Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // For "#FF8000" the steps 0, 2 and 4 fill v[0] to v[2] with 255, 128 and 0, and v[3] keeps
    // 255.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        char pair[3] = {hex[i + 1], hex[i + 2], 0};
        char* end = nullptr;
        v[i / 2] = static_cast<unsigned>(std::strtoul(pair, &end, 16));
        if (end != pair + 2) return false;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, int baseSize, bool baseBold, bool richText) {
    std::vector<TextRun> runs;
    std::vector<int> sizes{baseSize};
    std::vector<engine::Color> colors;
    int bold = baseBold ? 1 : 0;
    std::string pending;

    // Has to run before a tag changes the style, since the pending text belongs to the old one.
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run;
        run.text = std::move(pending);
        run.size = sizes.back();
        run.bold = bold > 0;
        run.hasColor = !colors.empty();
        if (run.hasColor) run.color = colors.back();
        runs.push_back(std::move(run));
        pending.clear();
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t close = richText && text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            pending += text[i];
            continue;
        }
        std::string tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
            flush();
            ++bold;
        } else if (tag == "/b" && bold > (baseBold ? 1 : 0)) {
            flush();
            --bold;
        } else if (tag.rfind("size=", 0) == 0) {
            char* end = nullptr;
            long n = std::strtol(tag.c_str() + 5, &end, 10);
            // The number must reach the end of the tag, so "size=12px" is no tag.
            known = end && *end == 0 && n > 0;
            if (known) {
                flush();
                sizes.push_back(static_cast<int>(n));
            }
        } else if (tag == "/size" && sizes.size() > 1) {
            flush();
            sizes.pop_back();
        } else if (tag.rfind("color=", 0) == 0) {
            engine::Color c;
            known = ParseHexColor(tag.substr(6), c);
            if (known) {
                flush();
                colors.push_back(c);
            }
        } else if (tag == "/color" && !colors.empty()) {
            flush();
            colors.pop_back();
        } else {
            known = false;
        }
        if (known) {
            i = close;
        } else {
            // Only the '<' becomes text and the scan goes on behind it: in "<<b>" the second '<'
            // still opens a tag.
            pending += text[i];
        }
    }
    flush();
    return runs;
}

}  // namespace platform::raster
