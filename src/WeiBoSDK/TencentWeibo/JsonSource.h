#pragma once

#include "WeiBoSDK/SinaWeibo/adt/Comment.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo/adt/Topic.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// A reply's map of account names to nicks, read once for the whole reply so that each mention costs one look-up.
class NickMap {
public:
    NickMap() = default;
    // Only text nicks count; anything but a dictionary maps nothing.
    explicit NickMap(const ns::Value& names);
    const std::string* nick(std::string_view name) const;

private:
    std::unordered_map<std::string, std::string> nicks_;
};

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
    // The same with every "@name" left as it is (letters: the reply's name map is not applied).
    static std::optional<SourceList> parseToSourcePrMsg(const std::string& reply);
    static std::optional<qqUserList> parseToUser(const std::string& reply);
    static std::shared_ptr<qqUser> dicToqqUser(const ns::Value& item);
    // One tweet or letter; `names` maps account names to nicks.
    static std::shared_ptr<Source> dicToSource_userDic(const ns::Value& item, const NickMap& names);
    static std::shared_ptr<Video> dicToVideo(const ns::Value& item);
    static std::shared_ptr<Music> dicToMusic(const ns::Value& item);
    // A hot topic item: its "name" and, as the search text, its "keywords".
    static std::shared_ptr<Topic> dicToTopic(const ns::Value& item);

    static std::shared_ptr<Status> SourceToStatus(const std::shared_ptr<Source>& source);
    static std::shared_ptr<User> SourceToUser(const std::shared_ptr<Source>& source);
    static std::shared_ptr<Comment> SourceToComment(const std::shared_ptr<Source>& source);

    // Every "@name" whose whole account name is in `names` becomes "@nick", as long as the text grows by no more
    // than its own length and kNickGrowthAllowance bytes: a reply cannot make its texts grow without bound.
    static std::string nameToNick_User(const std::string& text, const NickMap& names);
    static constexpr std::size_t kNickGrowthAllowance = 256;
    // The text with every link anchor replaced by its target.
    static std::string replaceAnchors(const std::string& text);
};
