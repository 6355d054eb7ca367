/*
 * Posts an error report as a web form from a coroutine and tells listeners how it went through
 * static events. A call hands the report to a routine on the stored host component, so a host has
 * to be set first. The routine announces progress, waits for the request to finish, then raises
 * the failure or the success event. Host, flag and listeners are static and are cleared by a
 * registered reset.
 */
#include "services/RegisterExceptionService.h"

#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Statics.h"
#include "services/AbstractService.h"
#include "services/ServicesModel.h"

namespace game {

engine::Event<> RegisterExceptionService::registerInProgress;
engine::Event<> RegisterExceptionService::registerSuccess;
engine::Event<> RegisterExceptionService::serverFail;
engine::Event<int> RegisterExceptionService::registerFail;
bool RegisterExceptionService::initialized = false;
engine::Ref<engine::Component> RegisterExceptionService::target;

namespace {
const bool kReset = engine::Statics::Register([] {
    RegisterExceptionService::registerInProgress.Clear();
    RegisterExceptionService::registerSuccess.Clear();
    RegisterExceptionService::serverFail.Clear();
    RegisterExceptionService::registerFail.Clear();
    RegisterExceptionService::initialized = false;
    RegisterExceptionService::target = nullptr;
});
}  // namespace

void RegisterExceptionService::Initialize(engine::Component* host) {
    target = host;
    initialized = true;
}

void RegisterExceptionService::Register(const ExceptionData& data) {
    engine::Component* host = target.get();
    if (!host) {
        engine::Log::Warning("An error report was dropped: the report service has no host");
        return;
    }
    host->StartRoutine(RegisterRoutine(data));
}

// The report is taken by value because the routine outlives the call that started it: a reference
// could dangle once the routine has suspended.
engine::Routine RegisterExceptionService::RegisterRoutine(ExceptionData data) {
    using engine::Log;
    registerInProgress.Invoke();
    Log::Info("Register process initialized with: " + data.ToString());
    // The guard stays in scope until the routine ends, since the request read after the wait is
    // obtained from it.
    service_detail::RequestGuard guard(
        engine::Http::PostForm(ServicesModel::REGISTER_EXCEPTION_URL(), data.GetForm(), ServicesModel::REQUEST_LIMITS));
    engine::WaitUntil finished = guard.Finished();
    co_await finished;
    const engine::HttpRequest& request = guard.request();
    Log::Info(request.text());
    Log::Info(request.error());
    if (!request.ok()) {
        Log::Info("Error accessing service: " + request.error());
        serverFail.Invoke();
        co_return;
    }
    if (request.text() == "1") registerSuccess.Invoke();
}

}  // namespace game
