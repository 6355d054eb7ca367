/*
 * Converts the colour list to and from JSON, leaving the fields of an entry to CardColor. Both
 * directions keep the order, which matters because a level finds its colour by position.
 */
#include "cards/ColorsCollection.h"

namespace game {

engine::Json ColorsCollection::ToJson() const {
    engine::Json list = engine::Json::MakeArray();
    for (const auto& color : Colors) list.Push(color.ToJson());
    engine::Json root = engine::Json::MakeObject();
    root.Set("Colors", std::move(list));
    return root;
}

ColorsCollection ColorsCollection::FromJson(const engine::Json& json) {
    ColorsCollection collection;
    const engine::Json& list = json["Colors"];
    if (!list.isArray()) return collection;
    for (const auto& entry : list.items()) collection.Colors.push_back(CardColor::FromJson(entry));
    return collection;
}

}  // namespace game
