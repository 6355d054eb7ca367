/*
 * Converts an error report to form fields and back, and to readable text. GetForm and FromForm
 * must agree on the four field names, or a posted report no longer reads back.
 */
#include "services/ExceptionData.h"

namespace game {

FormFields ExceptionData::GetForm() const {
    return {
        {"id", std::to_string(id)},
        {"condition", condition},
        {"stackTrace", stackTrace},
        {"platform", platform},
    };
}

std::string ExceptionData::ToString() const {
    return "\nID: " + std::to_string(id) + "\nCondition: " + condition + "\nStack Trace: " + stackTrace +
           "\nPlatform: " + platform + "\n";
}

std::optional<ExceptionData> ExceptionData::FromForm(const FormFields& form, std::string* error) {
    ExceptionData report;
    auto idText = SingleField(form, "id", error);
    if (!idText) return std::nullopt;
    // Text such as "12a" or "007" gives no number here. SingleField has no complaint about it, so
    // the message has to be set separately.
    auto id = ParseFormInt(*idText);
    if (!id) {
        if (error) *error = "field \"id\" is not a whole number";
        return std::nullopt;
    }
    report.id = *id;
    auto condition = SingleField(form, "condition", error);
    // Each lookup runs only if the one before succeeded, so `error` keeps the first failure and
    // testing `platform` alone covers all three.
    auto stackTrace = condition ? SingleField(form, "stackTrace", error) : std::nullopt;
    auto platform = stackTrace ? SingleField(form, "platform", error) : std::nullopt;
    if (!platform) return std::nullopt;
    report.condition = std::move(*condition);
    report.stackTrace = std::move(*stackTrace);
    report.platform = std::move(*platform);
    return report;
}

}  // namespace game
