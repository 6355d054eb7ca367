// The unlock-point file's bytes: written exactly as the hand-derived fixture,
// read back from it, and never trusted when damaged or crafted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/CurrencyRoundTrip.h"
#include "persistence/CurrencyCodec.h"
#include "tests/persistence/HexFixture.h"

using namespace game;

namespace {

// The record the fixture holds; see fixtures/README.md for its dates.
CurrencyData FixtureRecord() {
    CurrencyData d;
    d.UnlockPoints = 42;
    d.DateLastAdWatch = {639'336'993'000'000'000};
    d.DateLastReward = {630'822'816'000'000'000};
    d.AdProvider = AdProvider::AdNetworkB;
    return d;
}

std::string Hex(const std::string& bytes) {
    std::string o;
    for (unsigned char c : bytes) {
        o += "0123456789ABCDEF"[c >> 4];
        o += "0123456789ABCDEF"[c & 15];
        o += ' ';
    }
    return o;
}

// The byte offset of `text` in the fixture, which the hostile cases below patch.
std::size_t Offset(const std::string& bytes, const std::string& text) {
    std::size_t at = bytes.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return at;
}

TEST(CurrencyCodecTest, WritesTheFixtureByteForByteAndReadsItBack) {
    const std::string fixture = testsupport::LoadHexBytes("currency.hex");
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(Hex(EncodeCurrencyData(FixtureRecord())), Hex(fixture));

    CurrencyDecodeError error;
    auto read = DecodeCurrencyData(fixture, error);
    ASSERT_TRUE(read) << error.message;
    EXPECT_EQ(read->UnlockPoints, 42);
    EXPECT_EQ(read->DateLastAdWatch, FixtureRecord().DateLastAdWatch);
    EXPECT_EQ(read->DateLastReward, FixtureRecord().DateLastReward);
    EXPECT_EQ(read->AdProvider, AdProvider::AdNetworkB);
}

TEST(CurrencyCodecTest, DatesOfAnyStoredKindReadAsTheSameInstant) {
    // The other writers of the format mark dates UTC (bit 62) or leave the
    // kind unset; the ticks are the instant either way.
    std::string bytes = testsupport::LoadHexBytes("currency.hex");
    const std::size_t at = Offset(bytes, std::string("\x00\x0A\x88\x97\x9B\x61\xDF\x88", 8));
    for (unsigned char top : {0x08, 0x48}) {
        bytes[at + 7] = static_cast<char>(top);
        CurrencyDecodeError error;
        auto read = DecodeCurrencyData(bytes, error);
        ASSERT_TRUE(read) << error.message;
        EXPECT_EQ(read->DateLastAdWatch.utcTicks, 639'336'993'000'000'000);
    }
}

TEST(CurrencyCodecTest, EveryCutOfTheFileIsRefused) {
    const std::string fixture = testsupport::LoadHexBytes("currency.hex");
    for (std::size_t n = 0; n < fixture.size(); ++n) {
        CurrencyDecodeError error;
        EXPECT_FALSE(DecodeCurrencyData(fixture.substr(0, n), error)) << n;
        EXPECT_FALSE(error.message.empty()) << n;
    }
}

TEST(CurrencyCodecTest, AnyFlippedByteEitherFailsOrGivesValuesInRange) {
    const std::string fixture = testsupport::LoadHexBytes("currency.hex");
    for (std::size_t i = 0; i < fixture.size(); ++i) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = fixture;
            bytes[i] = static_cast<char>(bytes[i] ^ mask);
            CurrencyDecodeError error;
            if (auto read = DecodeCurrencyData(bytes, error)) {
                EXPECT_GE(read->UnlockPoints, 0) << i;
                EXPECT_LE(read->UnlockPoints, MAX_STORED_UNLOCK_POINTS) << i;
                EXPECT_LE(read->DateLastAdWatch.utcTicks, DateTime::MAX_TICKS) << i;
                EXPECT_LE(read->DateLastReward.utcTicks, DateTime::MAX_TICKS) << i;
                EXPECT_TRUE(read->AdProvider == AdProvider::AdNetworkA || read->AdProvider == AdProvider::AdNetworkB);
            }
        }
    }
}

TEST(CurrencyCodecTest, CraftedValuesAndTypesAreRefused) {
    const std::string fixture = testsupport::LoadHexBytes("currency.hex");
    struct Case {
        const char* name;
        std::string find, replace;
        bool unknownClass;
    };
    const Case cases[] = {
        {"negative balance", std::string("\x2A\x00\x00\x00", 4), std::string("\xFF\xFF\xFF\xFF", 4), false},
        {"balance beyond the cap", std::string("\x2A\x00\x00\x00", 4), std::string("\xFF\xFF\xFF\x7F", 4), false},
        {"provider out of range", std::string("\x01\x00\x00\x00\x0B", 5), std::string("\x02\x00\x00\x00\x0B", 5), false},
        {"date past year 9999", std::string("\x00\x0A\x88\x97\x9B\x61\xDF\x88", 8),
         std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xBF", 8), false},
        // The balance declared a Single: same width, the wrong type.
        {"balance of the wrong type", std::string("\x04\x08\x0D", 3), std::string("\x04\x0B\x0D", 3), false},
        // A date declared Int64: same width, the wrong type.
        {"date of the wrong type", std::string("\x04\x08\x0D", 3), std::string("\x04\x08\x09", 3), false},
        {"a member the record lacks", "UnlockPoints", "UnlockPoinTs", false},
        {"a class the game does not have", "\x0C" "CurrencyData", "\x0C" "CurrencyDate", true},
        {"an unknown enumeration class", "\x0A" "AdProvider\x01", "\x0A" "AdProvideR\x01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = fixture;
        const std::size_t at = Offset(bytes, c.find);
        bytes.replace(at, c.find.size(), c.replace);
        CurrencyDecodeError error;
        EXPECT_FALSE(DecodeCurrencyData(bytes, error));
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.unknownClass, c.unknownClass) << error.message;
    }
}

TEST(CurrencyCodecTest, ALongRunOfLibraryRecordsIsReadWithoutRecursion) {
    // A stream that is nothing but a million library records before its end.
    std::string bytes = testsupport::LoadHexBytes("currency.hex").substr(0, 17);
    for (int i = 0; i < 1'000'000; ++i) bytes += std::string("\x0C\x05\x00\x00\x00\x00", 6);
    bytes += '\x0B';
    CurrencyDecodeError error;
    EXPECT_FALSE(DecodeCurrencyData(bytes, error));
}

// Inputs kept from fuzzing runs (of this reader and of the saved-game one,
// both kept in one folder): any of them must be survived here too.
TEST(CurrencyCodecTest, FuzzFoundInputsAreSurvived) {
    namespace fs = std::filesystem;
    int replayed = 0;
    for (auto& entry : fs::directory_iterator(std::string(DYEWORKS_SOURCE_DIR) + "/tests/persistence/regressions")) {
        std::ifstream in(entry.path(), std::ios::binary);
        ASSERT_TRUE(in) << entry.path();
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(currencyfuzz::Check(bytes), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "the regression folder is empty";
    // The fuzzer's own seed passes the same check.
    EXPECT_EQ(currencyfuzz::Check(testsupport::LoadHexBytes("currency.hex")), "");
}

}  // namespace
