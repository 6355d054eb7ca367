/*
 * Sets the label at start from the Release build name and the platform's version.
 */
#include "ui/VersionTextController.h"

#include "core/Enums.h"
#include "engine/PlatformInfo.h"

namespace game {

void VersionTextController::Start() {
    SetText(ToString(GameBuild::Release) + " Version " + engine::PlatformInfo::version());
}

}  // namespace game
