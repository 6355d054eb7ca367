#pragma once
// The game screen of a player past the tutorial, started on its menu.
#include "persistence/Preferences.h"
#include "tests/support/GameScreenFixture.h"
#include "ui/DialogController.h"
#include "ui/MenuDialogController.h"

namespace testsupport {

class MenuFixture : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        game::TutorialModel::SetTutorialStarted(true);
        BeforeLaunch();
        Launch();
        ASSERT_TRUE(RunUntil([&] { return Settled(screen->menu); }, 2));
    }
    // Settings the launch should find.
    virtual void BeforeLaunch() {}
    // Shown and done popping in: its buttons take presses.
    static bool Settled(const game::DialogController* d) {
        return d && d->status == game::DialogStatus::Visible && !d->IsAnimating();
    }
};

}  // namespace testsupport
