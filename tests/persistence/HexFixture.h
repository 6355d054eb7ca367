#pragma once
// Reads a hand-written byte fixture from tests/persistence/fixtures: hex
// bytes, "quoted raw text", and # comments to the end of a line.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

namespace testsupport {

inline std::string LoadHexBytes(const std::string& name) {
    std::ifstream in(std::string(DYEWORKS_SOURCE_DIR) + "/tests/persistence/fixtures/" + name);
    EXPECT_TRUE(in) << name;
    std::string out, line;
    while (std::getline(in, line)) {
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == '#') break;
            if (c == '"') {
                const std::size_t end = line.find('"', i + 1);
                out += line.substr(i + 1, end - i - 1);
                i = end + 1;
            } else if (std::isxdigit(static_cast<unsigned char>(c))) {
                out += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
                i += 2;
            } else {
                ++i;
            }
        }
    }
    return out;
}

}  // namespace testsupport
