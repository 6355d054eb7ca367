#pragma once
// What a web-service call came to, as the service events report it.
#include <cstdint>
#include <string>

namespace game {

enum class ServiceCode : std::int32_t {
    RESULT_SUCCESS = 0,
    CONNECTION_FAILED = 1,
    GET_LEADERBOARD_FAIL = 2,
    ADD_LEADERBOARD_DATA_FAIL = 3,
    NULL_ = 4,  // written "NULL"
};

std::string ToString(ServiceCode code);

}  // namespace game
