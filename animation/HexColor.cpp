/*
 * Turns colour text into a colour by removing the marks, reading two digits per channel and
 * scaling each byte to 0..1, with white as the fallback.
 */
#include "animation/HexColor.h"

#include <string>

#include "engine/Log.h"

namespace game {
namespace {
int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte at characters [at, at + 1], or -1.
int ByteAt(const std::string& digits, std::size_t at) {
    int hi = Digit(digits[at]);
    int lo = Digit(digits[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}
}  // namespace

engine::Color HexToColor(std::string_view hex) {
    std::string digits(hex);
    for (std::string_view mark : {std::string_view("0x"), std::string_view("#")}) {
        // One pass, like a plain text replace: "00xx" leaves "0x".
        for (std::size_t at = digits.find(mark); at != std::string::npos; at = digits.find(mark, at))
            digits.erase(at, mark.size());
    }
    // Guarantees that the three reads below stay inside the text. Digits beyond the sixth count
    // only when there are exactly eight: "#FF000080" gives alpha 128 / 255, while a seventh digit
    // alone is ignored.
    if (digits.size() >= 6) {
        int r = ByteAt(digits, 0);
        int g = ByteAt(digits, 2);
        int b = ByteAt(digits, 4);
        int a = digits.size() == 8 ? ByteAt(digits, 6) : 255;
        if (r >= 0 && g >= 0 && b >= 0 && a >= 0) return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    engine::Log::Warning("Invalid hex colour \"" + std::string(hex) + "\", using white");
    return engine::Color::White();
}

}  // namespace game
