/*
 * Defines two static events and registers a reset that clears both along with the program's other
 * statics.
 */
#include "core/ActionsModel.h"

#include "engine/Statics.h"

namespace game {

engine::Event<engine::Color> ActionsModel::OnTopColorChanged;
engine::Event<> ActionsModel::OnSoundSettingsChange;
const bool ActionsModel::resetRegistered_ = engine::Statics::Register([] {
    OnTopColorChanged.Clear();
    OnSoundSettingsChange.Clear();
});

}  // namespace game
