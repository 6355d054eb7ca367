#pragma once
// The fields of a URL-encoded form, in the order they are sent. The game and
// dyeworks-server share this, so it stays free of the engine: the pairs are
// the same shape as the engine's HttpForm and can be posted as they are.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Decodes an application/x-www-form-urlencoded body ("a=1&b=x+y%21").
// '+' is a space and %XX a byte; a stray '%', a bad hex digit, an empty name
// or more than `maxFields` fields makes the whole body unreadable, and then
// nothing is returned and `error` (when given) says why. Values are bytes:
// whether they are acceptable text is for the caller to decide.
std::optional<FormFields> ParseForm(std::string_view body, std::string* error = nullptr,
                                    std::size_t maxFields = 32);

// The value of `name` when it appears exactly once. Missing and repeated
// fields both read as nothing, and `error` says which it was.
std::optional<std::string> SingleField(const FormFields& form, std::string_view name,
                                       std::string* error = nullptr);

// A whole decimal integer in int range ("-12", "0"); no spaces, no '+', no
// fraction, no leading zeros beyond a lone "0".
std::optional<int> ParseFormInt(std::string_view text);

}  // namespace game
