#pragma once

#include "WeiBoSDK/SinaWeibo/adt/BaseStatus.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"

#include <memory>
#include <vector>

// A post of any service, with its author and the post it reposts.
class Status : public BaseStatus {
public:
    std::optional<std::string> source;  // may hold markup
    bool truncated = false;
    std::uint64_t in_reply_to_status_id = 0;
    std::int64_t in_reply_to_user_id = 0;  // user ids need all 64 bits
    bool favorited = false;
    std::optional<std::string> in_reply_to_screen_name;
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<std::string> thumbnail_pic;  // absent when the post has no picture
    std::optional<std::string> bmiddle_pic;
    std::optional<std::string> original_pic;
    std::int32_t fcount = 0;  // reposts
    std::int32_t mcount = 0;  // comments
    std::shared_ptr<Status> retweeted_status;
    std::shared_ptr<User> user;

    // "source is … truncated is 0|1 aid is … created at is … ", for debugging output.
    std::string description() const;
};

using StatusList = std::vector<std::shared_ptr<Status>>;
