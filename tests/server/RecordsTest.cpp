// The shared records and the form reader, as the server reads what the game sends.
#include <gtest/gtest.h>

#include "engine/Http.h"
#include "services/ExceptionData.h"
#include "services/LeaderboardData.h"

namespace game {
namespace {

TEST(FormFields, ReadsBodiesAndRefusesMalformedOnes) {
    struct Case {
        const char* body;
        bool readable;
        // In body order; compared only when the body is readable.
        FormFields fields;
    };
    // Pairs are split before they are decoded, so %26%3D becomes the value "&=" and not a new
    // pair. Empty pairs are skipped, a bare name gets an empty value, and only the first equals
    // sign splits. A percent sign needs two hex digits, in either case, and a name may not be
    // empty. The zero byte is built with a count because a plain literal would end at it.
    const Case cases[] = {
        {"", true, {}},
        {"a=1&b=2", true, {{"a", "1"}, {"b", "2"}}},
        {"name=J%C3%BCrgen+M%c3%bcller&x=", true, {{"name", "J\xC3\xBCrgen M\xC3\xBC" "ller"}, {"x", ""}}},
        {"a=1&&b=%26%3D&", true, {{"a", "1"}, {"b", "&="}}},
        {"flag", true, {{"flag", ""}}},
        {"a=b=c", true, {{"a", "b=c"}}},
        {"a=%00", true, {{"a", std::string(1, '\0')}}},
        {"a=%zz", false, {}},
        {"a=%4", false, {}},
        {"a=%", false, {}},
        {"%G0=1", false, {}},
        {"=value", false, {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier body cannot satisfy the check for a
        // reason.
        std::string error;
        auto fields = ParseForm(c.body, &error);
        ASSERT_EQ(fields.has_value(), c.readable) << c.body;
        if (fields) {
            EXPECT_EQ(*fields, c.fields) << c.body;
        }
        else EXPECT_FALSE(error.empty()) << c.body;
    }
}

TEST(FormFields, RefusesMoreFieldsThanAllowed) {
    std::string body;
    // Gives f0 to f32, 33 fields; the trailing ampersand adds none. The default limit refuses them
    // and a limit of 40 takes the same body, so the count alone decides.
    for (int i = 0; i < 33; ++i) body += "f" + std::to_string(i) + "=1&";
    std::string error;
    EXPECT_FALSE(ParseForm(body, &error).has_value());
    EXPECT_EQ(error, "too many fields");
    EXPECT_TRUE(ParseForm(body, nullptr, 40).has_value());
}

TEST(FormFields, IntegersAreWholeDecimalsInRange) {
    // Only the one canonical spelling of a number is read: no leading zero, plus sign, space or
    // negative zero. Both ends of the int range pass and one above the maximum does not. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int, and the
    // twenty nines overflow even 64 bits.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"-0", std::nullopt},
        {"007", std::nullopt}, {"+1", std::nullopt}, {" 1", std::nullopt}, {"1.5", std::nullopt},
        {"1e3", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (auto& [text, expected] : cases) EXPECT_EQ(ParseFormInt(text), expected) << text;
}

LeaderboardData Sample() {
    LeaderboardData row;
    // Spaces, an ampersand, an equals sign and a percent sign all mean something in a form body,
    // so one missed escape breaks the round trip.
    row.name = "Ada & Bob = 100%";
    row.level = 12;
    row.deviceId = "dev-1";
    row.dateStamp = 19876;
    row.platform = "Linux";
    row.version = "0.1.0";
    return row;
}

TEST(LeaderboardData, FormKeepsTheOrderAndSurvivesTheGamesEncoding) {
    LeaderboardData row = Sample();
    FormFields form = row.GetForm();
    std::vector<std::string> names;
    for (auto& field : form) names.push_back(field.first);
    // The id comes first although Sample() never sets it.
    EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "level", "deviceId", "dateStamp", "platform", "version"}));
    // What the game's HTTP client puts on the wire reads back as the same record.
    auto decoded = ParseForm(engine::Http::EncodeForm(form));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(LeaderboardData::FromForm(*decoded), row);
}

TEST(LeaderboardData, FromFormNamesTheFieldThatIsWrong) {
    // Each body has a single fault, so the reason must name exactly that field.
    const std::pair<const char*, const char*> cases[] = {
        {"id=0&name=a&level=1&deviceId=d&dateStamp=1&platform=p", "missing field \"version\""},
        {"id=0&name=a&name=b&level=1&deviceId=d&dateStamp=1&platform=p&version=v", "repeated field \"name\""},
        {"id=0&name=a&level=ten&deviceId=d&dateStamp=1&platform=p&version=v", "field \"level\" is not a whole number"},
        {"id=0&name=a&level=1&deviceId=d&dateStamp=1.5&platform=p&version=v", "field \"dateStamp\" is not a whole number"},
    };
    for (auto& [body, reason] : cases) {
        std::string error;
        // The form itself is well formed; the fault must be found when the record is read from it.
        auto form = ParseForm(body);
        ASSERT_TRUE(form);
        EXPECT_FALSE(LeaderboardData::FromForm(*form, &error)) << body;
        EXPECT_EQ(error, reason) << body;
    }
    // An unknown field is ignored, so a sender with extra fields is still read.
    auto extra = ParseForm("id=0&name=a&level=1&deviceId=d&dateStamp=1&platform=p&version=v&future=1");
    EXPECT_TRUE(LeaderboardData::FromForm(*extra));
}

TEST(ExceptionData, FormRoundTripAndMissingFields) {
    ExceptionData report;
    report.condition = "NullReference: card";
    report.stackTrace = "at Board.Fill()\nat Cell.Tap()";
    report.platform = "Android";
    FormFields form = report.GetForm();
    // Fatal, because the checks below index up to 3.
    ASSERT_EQ(form.size(), 4u);
    EXPECT_EQ(form[0].first, "id");
    EXPECT_EQ(form[3].first, "platform");
    EXPECT_EQ(ExceptionData::FromForm(*ParseForm(engine::Http::EncodeForm(form))), report);
    std::string error;
    EXPECT_FALSE(ExceptionData::FromForm(*ParseForm("id=0&condition=x&platform=p"), &error));
    EXPECT_EQ(error, "missing field \"stackTrace\"");
}

}  // namespace
}  // namespace game
