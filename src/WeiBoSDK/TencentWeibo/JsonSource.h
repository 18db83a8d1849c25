#pragma once

#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

// Reads Tencent replies into tweets and users, and turns those into the shared model for
// the list rows. A list reply counts only with "ret" 0 and a "data" that is an object.
class JsonSource {
public:
    // Without comment items (type 7).
    // Whether a decoded reply says success: its "ret", a number or a text, reads as the whole number 0. A reply
    // without "ret" (or with null there) is no answer of the service.
    static bool retIsZero(const ns::Value& reply);

    static std::optional<SourceList> parseToSourceMention(const std::string& reply);
    static std::optional<SourceList> parseToSource(const std::string& reply);
    static std::optional<qqUserList> parseToUser(const std::string& reply);
    static std::shared_ptr<qqUser> dicToqqUser(const ns::Value& item);
    // One tweet or letter; `names` maps account names to nicks (may be absent).
    static std::shared_ptr<Source> dicToSource_userDic(const ns::Value& item, const ns::Value& names);
    static std::shared_ptr<Video> dicToVideo(const ns::Value& item);
    static std::shared_ptr<Music> dicToMusic(const ns::Value& item);

    static std::shared_ptr<Status> SourceToStatus(const std::shared_ptr<Source>& source);
    static std::shared_ptr<User> SourceToUser(const std::shared_ptr<Source>& source);
    static std::shared_ptr<Comment> SourceToComment(const std::shared_ptr<Source>& source);

    // Every "@name" whose whole account name is in `names` becomes "@nick".
    static std::string nameToNick_User(const std::string& text, const ns::Value& names);
    // The text with every link anchor replaced by its target.
    static std::string replaceAnchors(const std::string& text);
};
