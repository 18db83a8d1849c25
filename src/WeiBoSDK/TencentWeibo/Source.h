#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Music attached to a tweet.
class Music {
public:
    std::optional<std::string> author;
    std::optional<std::string> url;
    std::optional<std::string> title;
};

// Video attached to a tweet.
class Video {
public:
    std::optional<std::string> picurl;
    std::optional<std::string> player;
    std::optional<std::string> realurl;
    std::optional<std::string> shorturl;
    std::optional<std::string> title;
};

// One Tencent tweet or private letter, shaped after the service's reply. The service's
// yes/no values stay whole numbers (0 or 1).
class Source {
public:
    std::optional<std::string> text;  // the display text
    std::optional<std::string> origtext;
    std::int32_t count = 0;   // reposts
    std::int32_t mcount = 0;  // comments
    std::optional<std::string> from;
    std::optional<std::string> weiboid;  // decimal digits
    // Base addresses of the pictures; a size is chosen by appending "/60", "/160" or "/2000".
    std::optional<std::vector<std::string>> image;
    std::int32_t weiboself = 0;
    std::optional<std::string> name;
    std::optional<std::string> openid;
    std::optional<std::string> nick;
    std::shared_ptr<Source> source_tweet;  // for the types 2, 4 and 7
    std::shared_ptr<Music> source_music;
    std::shared_ptr<Video> source_video;
    std::optional<std::string> timestamp;  // Unix seconds as decimal text
    std::int32_t type = 0;                 // 7 marks a comment
    std::optional<std::string> head;
    std::optional<std::string> location;
    std::int32_t country_code = 0;
    std::int32_t province_code = 0;
    std::int32_t city_code = 0;
    std::int32_t isvip = 0;
    std::optional<std::string> geo;
    std::int32_t status = 0;
    std::optional<std::string> toname;
    std::optional<std::string> tonick;
    std::optional<std::string> tohead;
    std::int32_t toisviop = 0;
};

using SourceList = std::vector<std::shared_ptr<Source>>;
