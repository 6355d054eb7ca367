/*
 * Decodes UTF-8 by reading the length from the lead byte, gathering six bits from each
 * continuation byte and checking the result; each failure moves on by one byte.
 */
#include "platform/raster/TextUtf8.h"

namespace platform::raster {

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The shortest value each length may carry: anything less is overlong.
    int extra;
    char32_t c, least;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return REPLACEMENT_CHARACTER;
    }
    // The count left includes the lead byte, so it must exceed extra.
    if (text.size() - at <= static_cast<std::size_t>(extra)) {
        ++at;
        return REPLACEMENT_CHARACTER;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return REPLACEMENT_CHARACTER;
        }
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below 0x80, so it is refused.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return REPLACEMENT_CHARACTER;
    }
    at += extra + 1;
    return c;
}

}  // namespace platform::raster
