/*
 * Gives each service code its name as text and falls back to the decimal number for a value
 * outside the enumeration, so 7 becomes "7".
 */
#include "services/ServiceCode.h"

namespace game {

std::string ToString(ServiceCode code) {
    switch (code) {
        case ServiceCode::RESULT_SUCCESS: return "RESULT_SUCCESS";
        case ServiceCode::CONNECTION_FAILED: return "CONNECTION_FAILED";
        case ServiceCode::GET_LEADERBOARD_FAIL: return "GET_LEADERBOARD_FAIL";
        case ServiceCode::ADD_LEADERBOARD_DATA_FAIL: return "ADD_LEADERBOARD_DATA_FAIL";
        case ServiceCode::NULL_: return "NULL";
    }
    return std::to_string(static_cast<int>(code));
}

}  // namespace game
