#pragma once
// The unlock-point file's read path as the fuzz target takes it, shared with
// the test that replays the kept inputs so both check the same things.
#include <string>

#include "persistence/CurrencyCodec.h"

namespace currencyfuzz {

// "" when the bytes were survived: refused with a reason, or read as values
// in range that the writer writes back and that read back as themselves.
inline std::string Check(const std::string& bytes) {
    using namespace game;
    CurrencyDecodeError error;
    auto data = DecodeCurrencyData(bytes, error);
    if (!data) return error.message.empty() ? "a refused file gave no reason" : "";
    if (data->UnlockPoints < 0 || data->UnlockPoints > MAX_STORED_UNLOCK_POINTS) return "the balance is out of range";
    if (data->DateLastAdWatch.utcTicks < 0 || data->DateLastAdWatch.utcTicks > DateTime::MAX_TICKS ||
        data->DateLastReward.utcTicks < 0 || data->DateLastReward.utcTicks > DateTime::MAX_TICKS)
        return "a date is out of range";
    if (data->AdProvider != AdProvider::AdNetworkA && data->AdProvider != AdProvider::AdNetworkB)
        return "the advert provider is unknown";
    const std::string written = EncodeCurrencyData(*data);
    auto again = DecodeCurrencyData(written, error);
    if (!again) return "the writer's file does not decode: " + error.message;
    if (again->UnlockPoints != data->UnlockPoints || !(again->DateLastAdWatch == data->DateLastAdWatch) ||
        !(again->DateLastReward == data->DateLastReward) || again->AdProvider != data->AdProvider)
        return "a round trip changed the values";
    if (EncodeCurrencyData(*again) != written) return "a round trip changed the writer's file";
    return "";
}

}  // namespace currencyfuzz
