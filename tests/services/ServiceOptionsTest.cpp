/*
 * Feeds argument lists to the command line parser and checks that the two address options store
 * good web addresses and answer each kind of misuse with its own message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

std::string Parse(std::vector<const char*> args, app::Options& o) {
    // By convention the first argument is the program's name, so one is put in front of the
    // options under test.
    args.insert(args.begin(), "dyeworks");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data(), o);
}

TEST(ServiceOptionsTest, AddressesAreTakenOnlyWhenTheyAreWebAddresses) {
    app::Options o;
    EXPECT_EQ(Parse({"--headless", "--service-url", "https://scores.example:8443/", "--ping-url",
                     "http://127.0.0.1:9/ping"},
                    o),
              "");
    EXPECT_EQ(o.serviceUrl, "https://scores.example:8443/");
    EXPECT_EQ(o.pingUrl, "http://127.0.0.1:9/ping");

    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // An option is never swallowed as another's value, and a repeated option is refused even when
    // both addresses are good.
    const Case cases[] = {
        {{"--service-url", "ftp://scores.example"}, "--service-url must be an http:// or https:// address"},
        {{"--ping-url", "example.com"}, "--ping-url must be an http:// or https:// address"},
        {{"--service-url", "http://a b"}, "--service-url must be an http:// or https:// address"},
        {{"--service-url"}, "--service-url needs a value"},
        {{"--ping-url", "--headless"}, "--ping-url needs a value, not the option --headless"},
        {{"--service-url", "http://a", "--service-url", "http://b"}, "--service-url is given twice"},
    };
    for (const Case& c : cases) {
        app::Options bad;
        std::string error = Parse(c.args, bad);
        // rfind from position 0 is a prefix test, so a message may go on after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
