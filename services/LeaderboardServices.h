#pragma once
// The two leaderboard services: posting a score and fetching the list.
#include "services/AbstractService.h"

namespace game {

class AddLeaderboardService : public AbstractService<AddLeaderboardService> {
public:
    static constexpr const char* NAME = "AddLeaderboardService";
};

class GetLeaderboardListService : public AbstractService<GetLeaderboardListService> {
public:
    static constexpr const char* NAME = "GetLeaderboardListService";
};

}  // namespace game
