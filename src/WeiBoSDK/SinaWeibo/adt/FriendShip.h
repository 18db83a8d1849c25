#pragma once

#include "WeiBoSDK/SinaWeibo/adt/User.h"

#include <cstdint>
#include <memory>
#include <vector>

// One page of a following or follower list.
class FriendShip {
public:
    std::vector<std::shared_ptr<User>> userList;
    std::int32_t nextCursor = 0;  // 0 when there is no further page
    std::int32_t previousCursor = 0;
};
