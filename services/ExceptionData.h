#pragma once
// An error report: the message and stack of an unhandled error and the
// platform it happened on. Shared by the game and dyeworks-server.
#include <optional>
#include <string>

#include "services/FormFields.h"

namespace game {

class ExceptionData {
public:
    int id = 0;  // the server's row number; the game always sends 0
    std::string condition;
    std::string stackTrace;
    std::string platform;

    // "id", "condition", "stackTrace", "platform", in that order.
    FormFields GetForm() const;
    std::string ToString() const;

    // Every field present once and "id" a whole decimal; other fields ignored.
    static std::optional<ExceptionData> FromForm(const FormFields& form, std::string* error = nullptr);

    bool operator==(const ExceptionData&) const = default;
};

}  // namespace game
