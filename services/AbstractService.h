#pragma once
// The base of every web service: one fixed address per service class, a
// request routine per call, and three events per class. A call posts the
// request record's form (or sends a plain GET without one), waits across
// frames for the reply, and decodes it as a JSON object of the expected
// record type or, failing that, as a bare result code:
//
//   AddLeaderboardService::Execute<LeaderboardData>(Serviceable(row));
//   GetLeaderboardListService::Execute<LeaderboardCollection>(nullptr);
//
// A reply type needs `bool ReadJson(const engine::Json& object, T& out,
// std::string& error)` beside it, filling the fields whose members are
// present and ignoring the rest.
#include <charconv>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Http.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "services/IServiceable.h"
#include "services/ServiceCode.h"
#include "services/ServicesModel.h"

namespace game {

namespace service_detail {
// Holds a routine's request and aborts it when the routine ends early (host
// destroyed, stopped), so nobody waits on a reply that no one will read.
// Routines wait on a named `Finished()` awaiter that points at the request
// without owning it: GCC 12 may destroy a co_await's temporary twice, which
// would drop a captured shared_ptr once too often.
class RequestGuard {
public:
    explicit RequestGuard(std::shared_ptr<engine::HttpRequest> r) : request_(std::move(r)) {}
    RequestGuard(const RequestGuard&) = delete;
    RequestGuard& operator=(const RequestGuard&) = delete;
    ~RequestGuard() {
        if (request_ && !request_->done()) request_->Abort();
    }
    engine::HttpRequest& request() const { return *request_; }
    engine::WaitUntil Finished() const {
        engine::HttpRequest* r = request_.get();
        return engine::WaitUntil([r] { return r->done(); });
    }

private:
    std::shared_ptr<engine::HttpRequest> request_;
};
// The whole text as a decimal integer, surrounding white space allowed.
std::optional<long long> ReadWholeInteger(const std::string& text);
}  // namespace service_detail

template <typename ServiceType>
class AbstractService {
public:
    static inline ServiceType* instance = nullptr;
    static inline bool initialized = false;
    static inline engine::Ref<engine::Component> target;
    static inline engine::Event<> inProgressEvent;
    static inline engine::Event<ServiceCode> failEvent;
    // Null when the server answered a bare success code.
    static inline engine::Event<std::shared_ptr<ServiceResult>> successEvent;
    static inline engine::RoutineHandle lastRoutine;

    static ServiceType* GetInstance() { return instance; }

    static void Initialize(engine::Component* host) {
        if (!instance) {
            static ServiceType theService;
            instance = &theService;
        }
        target = host;
        initialized = true;
    }

    template <typename DataType>
    static void Execute(std::shared_ptr<IServiceable> value) {
        if (!initialized) {
            engine::Log::Error("Please initialize the service first");
            return;
        }
        engine::Component* host = target.get();
        if (!host) {
            engine::Log::Error(std::string("The host of ") + ServiceType::NAME + " is gone; nothing was sent");
            return;
        }
        lastRoutine = host->StartRoutine(RequestRoutine<DataType>(std::move(value)));
    }

    static void OnFail(ServiceCode code) { failEvent.Invoke(code); }
    static void OnSuccess(std::shared_ptr<ServiceResult> result) { successEvent.Invoke(std::move(result)); }

    // Back to the state of a fresh process (tests).
    static void ResetService() {
        instance = nullptr;
        initialized = false;
        target = nullptr;
        inProgressEvent.Clear();
        failEvent.Clear();
        successEvent.Clear();
        lastRoutine = {};
    }

private:
    template <typename DataType>
    static engine::Routine RequestRoutine(std::shared_ptr<IServiceable> value) {
        using engine::Log;
        inProgressEvent.Invoke();
        Log::Info(std::string("Executing service ") + ServiceType::NAME + " with: " + (value ? value->ToString() : ""));
        const std::string url = ServicesModel::GetUrlFromService(ServiceType::NAME);
        service_detail::RequestGuard guard(value ? engine::Http::PostForm(url, value->GetForm(),
                                                                          ServicesModel::REQUEST_LIMITS)
                                                 : engine::Http::Get(url, ServicesModel::REQUEST_LIMITS));
        engine::WaitUntil finished = guard.Finished();
        co_await finished;

        const engine::HttpRequest& request = guard.request();
        if (!request.ok()) {
            Log::Info("Error accessing service at: " + url + "|" + request.error());
            OnFail(ServiceCode::CONNECTION_FAILED);
            co_return;
        }
        const std::string& text = request.text();
        Log::Info("SERVICE RESPONSE: " + text);

        std::string error;
        auto json = engine::Json::Parse(text, &error);
        if (json && json->isNull()) co_return;  // decodes to no object: nothing to report
        if (json && !json->isObject()) error = "the reply is not a JSON object";
        if (json && json->isObject()) {
            auto record = std::make_shared<DataType>();
            if (ReadJson(*json, *record, error)) {
                Log::Info("SERVICE RESPONSE DATA: " + record->ToString());
                auto result = std::make_shared<ServiceResult>();
                if constexpr (std::is_base_of_v<IServiceable, DataType>) {
                    result->data = record;
                } else {
                    result->data = std::make_shared<ServiceableRecord<DataType>>(std::move(*record));
                }
                result->data->UpdateData();
                OnSuccess(result);
                co_return;
            }
        }
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) co_return;  // an empty body holds no object
        Log::Info("RESPONSE IS NOT JSON : " + error);
        auto number = service_detail::ReadWholeInteger(text);
        if (!number) {
            Log::Info("Returned result is not int: " + text);
            co_return;
        }
        ServiceCode code = *number < INT32_MIN || *number > INT32_MAX
                               ? ServiceCode::NULL_
                               : ServicesModel::GetEnumFromCode(static_cast<int>(*number));
        if (code == ServiceCode::RESULT_SUCCESS) {
            OnSuccess(nullptr);
        } else {
            OnFail(code);
        }
    }
};

}  // namespace game
