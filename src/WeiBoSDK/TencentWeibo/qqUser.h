/*
 * Carries one Tencent profile as plain data, with text held in optionals so that a missing value
 * stays distinct from an empty string, and lists sharing their profiles through shared_ptr.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A Tencent user profile.
class qqUser {
public:
    std::optional<std::string> name;
    std::optional<std::string> openid;
    std::optional<std::string> nick;
    std::optional<std::string> head;
    std::optional<std::string> location;
    // Numbers have no absent state: 0 is also the value before anything is filled in, so it cannot
    // show that a field was missing.
    std::int32_t isvip = 0;
    std::int32_t isent = 0;
    std::optional<std::string> introduction;
    std::optional<std::string> verifyinfo;
    std::optional<std::string> email;
    std::optional<std::string> birth_year;
    std::optional<std::string> birth_month;
    std::optional<std::string> birth_day;
    std::optional<std::string> country_code;
    std::optional<std::string> province_code;
    std::optional<std::string> city_code;
    std::int32_t sex = 0;
    std::int32_t fansnum = 0;
    std::int32_t idolnum = 0;
    std::int32_t tweetnum = 0;
    std::optional<std::string> tweet_text;
    std::int32_t favnum = 0;
    std::int32_t ismyfans = 0;
    std::int32_t ismyidol = 0;
    std::int32_t send_private_flag = 0;
};

using qqUserList = std::vector<std::shared_ptr<qqUser>>;
