#pragma once
// Sends an error report to the game's web server. Nothing in the game
// initializes it or feeds it reports today; it is ready for the day a build
// wants them.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "services/ExceptionData.h"

namespace game {

class RegisterExceptionService {
public:
    static engine::Event<> registerInProgress;
    static engine::Event<> registerSuccess;
    static engine::Event<> serverFail;
    static engine::Event<int> registerFail;
    static bool initialized;
    static engine::Ref<engine::Component> target;

    static void Initialize(engine::Component* host);
    // Starts the report routine on the host; without one, logs and drops it.
    static void Register(const ExceptionData& data);

private:
    static engine::Routine RegisterRoutine(ExceptionData data);
};

}  // namespace game
