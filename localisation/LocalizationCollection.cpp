/*
 * Turns the root JSON object of the translation table into a list of elements, passing the entries
 * one by one to LocalizationElement::FromJson and refusing the whole table at the first that
 * fails.
 */
#include "localisation/LocalizationCollection.h"

namespace game {

std::optional<LocalizationCollection> LocalizationCollection::FromJson(const engine::Json& json, std::string& error) {
    if (!json.isObject()) {
        error = "the table is not a JSON object";
        return std::nullopt;
    }
    LocalizationCollection collection;
    const engine::Json& list = json["LocalizationList"];
    if (list.isNull()) return collection;
    if (!list.isArray()) {
        error = "LocalizationList is not a list";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string elementError;
        std::optional<LocalizationElement> element = LocalizationElement::FromJson(list[i], elementError);
        if (!element) {
            // The element's message does not know its place in the list, so the index goes in
            // front, as in "LocalizationList[3]: French is not text".
            error = "LocalizationList[" + std::to_string(i) + "]: " + elementError;
            return std::nullopt;
        }
        collection.LocalizationList.push_back(std::move(*element));
    }
    return collection;
}

}  // namespace game
