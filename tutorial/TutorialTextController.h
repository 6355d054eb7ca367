#pragma once
// The tutorial's instruction above the board, under a "Tutorial" heading. A
// first instruction is typed in; later ones swap in with a small swell.
#include <string>

#include "engine/Routine.h"
#include "ui/AbstractTextComponentController.h"

namespace game {

class TutorialTextController : public AbstractTextComponentController {
public:
    static constexpr const char* HEADING = "Tutorial\n\n\n";
    static constexpr float TYPE_INTERVAL = 0.01f;
    static constexpr float SWELL_SCALE = 1.1f;

    static TutorialTextController* instance;
    static TutorialTextController* GetInstance() { return instance; }

    // Types `value` under the heading, one character every 0.01 s.
    void SetText(const std::string& value) override;
    // Swells, swaps the instruction, and settles back.
    engine::RoutineHandle ChangeText(const std::string& value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine TypeRoutine(std::string value);
    engine::Routine ChangeRoutine(std::string value);
    void StopTextRoutines();

    engine::RoutineHandle typing_;
    engine::RoutineHandle change_;
};

}  // namespace game
