#if DYEWORKS_HAVE_RASTER_TEXT
// Text from players and files, read a code point at a time: anything broken
// reads as U+FFFD, one byte at a time, and nothing is read past the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/raster/TextUtf8.h"

namespace {

using platform::raster::NextCodePoint;

std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) out += NextCodePoint(text, at);
    return out;
}

TEST(TextUtf8Test, ReadsWellFormedTextAndReplacesEachBrokenByte) {
    const struct {
        const char* name;
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Poppy 12", U"Poppy 12"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8", U"\u00E9\u20AC\U0001F3A8"},
        {"a sequence cut at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"a stray continuation byte", "\x80z", U"\uFFFDz"},
        {"a lead byte followed by ascii", "\xC3z", U"\uFFFDz"},
        {"an overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bytes no UTF-8 uses", "\xFF\xFE", U"\uFFFD\uFFFD"},
        {"a nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.expected) << c.name;
}

TEST(TextUtf8Test, ASequenceCutByTheEndOfItsBufferIsNotReadPast) {
    // The view ends inside a four-byte sequence; the bytes after it belong to
    // no one (AddressSanitizer catches a read of them).
    for (std::size_t cut = 1; cut < 4; ++cut) {
        auto bytes = std::make_unique<char[]>(cut);
        std::copy_n("\xF0\x9F\x8E\xA8", cut, bytes.get());
        EXPECT_EQ(Decode({bytes.get(), cut}), std::u32string(cut, U'\uFFFD')) << cut;
    }
}

}  // namespace
#endif
