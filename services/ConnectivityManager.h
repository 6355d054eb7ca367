#pragma once
// Finds out whether the device is online by fetching a well-known address,
// and tells the controls that follow the connection. A check runs when the
// manager is created and whenever a dialog asks; there is no polling.
//
// The address is a setting: `--ping-url`, else DYEWORKS_PING_URL, else a
// public page served over plain HTTP.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace game {

class ConnectivityManager : public engine::Component {
public:
    static constexpr const char* DEFAULT_PING_URL = "http://connectivitycheck.gstatic.com/generate_204";
    static constexpr const char* PING_URL_VARIABLE = "DYEWORKS_PING_URL";

    static ConnectivityManager* instance;
    static ConnectivityManager* GetInstance() { return instance; }
    // Raised when a check ends, whether or not the answer changed.
    static engine::Event<bool> OnConnectivityChanged;

    static std::string PING_URL();
    // False (and the setting unchanged) unless `url` is an http or https address.
    static bool SetPingUrl(const std::string& url);

    bool Connected = false;
    bool PingInProgress = false;

    void CheckConnection();
    // The callback is not used: listeners hear the result through the event.
    void CheckConnection(const std::function<void(bool)>& callback);
    bool IsConnected() const { return Connected; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartCheck();
    engine::Routine CheckRoutine();
};

}  // namespace game
