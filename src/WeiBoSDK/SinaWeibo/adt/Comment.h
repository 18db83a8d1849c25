#pragma once

#include "WeiBoSDK/SinaWeibo/adt/BaseStatus.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"

#include <memory>
#include <vector>

// A comment on a post; a reply names the comment it answers.
class Comment : public BaseStatus {
public:
    std::optional<std::string> source;
    std::shared_ptr<User> user;
    std::shared_ptr<Status> status;
    std::shared_ptr<Comment> reply_comment;
};

using CommentList = std::vector<std::shared_ptr<Comment>>;
