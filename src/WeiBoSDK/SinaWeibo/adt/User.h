#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Status;

// A microblog user of any service.
class User {
public:
    std::uint64_t uid = 0;
    std::optional<std::string> name;
    std::optional<std::string> screen_name;
    std::optional<std::string> description;  // the profile text, also the record's textual form
    std::optional<std::string> profile_image_url;
    std::optional<std::string> url;
    std::int32_t followers_count = 0;
    std::int32_t friends_count = 0;
    std::optional<std::string> created_at;
    std::int32_t favourites_count = 0;
    bool following = false;
    bool followme = false;
    bool allowmsg = false;
    std::int32_t statuses_count = 0;
    bool verified = false;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> location;
    std::optional<std::string> domain;
    std::optional<std::string> gender;
    std::optional<std::string> verified_reason;
    bool allow_all_act_msg = false;
    bool geo_enabled = false;
    std::shared_ptr<Status> status;  // the latest post, when the reply carries it
    std::int32_t distance = 0;       // nearby users only
    std::optional<std::string> last_at;
    std::optional<std::string> lon;
    std::optional<std::string> lat;
};
