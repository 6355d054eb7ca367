#pragma once
// The version label: the build kind and the app's version.
#include "ui/AbstractTextComponentController.h"

namespace game {

class VersionTextController : public AbstractTextComponentController {
protected:
    void Start() override;
};

}  // namespace game
