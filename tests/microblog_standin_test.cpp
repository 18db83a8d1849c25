// The stand-in's microblog services as the application's HTTP client reaches them: Sina API version 2 over
// TLS checked against the stand-in's CA, its token rule and a post that lands in the timelines, and the map
// provider's reverse lookup. The OAuth 1.0 services are checked with an independent signer in peer/tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "support/StandIn.h"

namespace {

using hftest::StandIn;
using nlohmann::json;

const ns::HeaderList kForm = {{"Content-Type", "application/x-www-form-urlencoded"}};
// The demo world's fixed token of the Sina account 1850000001 (peer/hfpeer/seed.py, demo_token).
const std::string kToken = "sina-access-1850000001";

json parsed(const std::string& text) { return json::parse(text, nullptr, false); }

TEST(MicroblogStandIn, SinaV2RefusesUnknownTokensAndShowsANewPostInTheTimelines) {
    StandIn standIn;
    const auto refused = standIn.send("sina_v2_host", "GET", "/2/statuses/friends_timeline.json?access_token=x&count=5");
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(parsed(refused.body)["error_code"], 21332);
    EXPECT_EQ(parsed(refused.body)["request"], "/2/statuses/friends_timeline.json");

    const auto missing = standIn.send("sina_v2_host", "POST", "/2/statuses/update.json", "status=x", kForm);
    EXPECT_EQ(parsed(missing.body)["error_code"], 21301);

    const auto posted = standIn.send("sina_v2_host", "POST", "/2/statuses/update.json",
                                     "status=%E4%BD%A0%E5%A5%BD%20%26%20%3D&access_token=" + kToken, kForm);
    ASSERT_EQ(posted.status, 200) << posted.body;
    const auto created = parsed(posted.body);
    EXPECT_EQ(created["text"], "你好 & =");
    const auto id = created["id"].get<std::uint64_t>();
    EXPECT_GT(id, std::uint64_t{1} << 53);

    const auto timeline = parsed(standIn.send("sina_v2_host", "GET",
                                              "/2/statuses/friends_timeline.json?count=3&access_token=" + kToken).body);
    EXPECT_EQ(timeline["statuses"][0]["id"].get<std::uint64_t>(), id);
    EXPECT_EQ(timeline["statuses"][0]["user"]["id"].get<std::uint64_t>(), 1850000001u);

    const auto again = standIn.send("sina_v2_host", "POST", "/2/statuses/update.json",
                                    "status=%E4%BD%A0%E5%A5%BD%20%26%20%3D&access_token=" + kToken, kForm);
    EXPECT_EQ(parsed(again.body)["error_code"], 20019);

    standIn.reset();
    const auto seeded = parsed(standIn.send("sina_v2_host", "GET",
                                            "/2/statuses/friends_timeline.json?count=3&access_token=" + kToken).body);
    EXPECT_NE(seeded["statuses"][0]["id"].get<std::uint64_t>(), id);
}

TEST(MicroblogStandIn, MapLookupNamesThePlace) {
    StandIn standIn;
    const auto found = parsed(standIn.send("map_host", "GET", "/rgeoc/?&lnglat=121.473000,31.230000&reqsrc=wb").body);
    EXPECT_EQ(found["info"]["error"], 0);
    EXPECT_EQ(found["detail"]["poilist"][0]["name"], "外滩");  // the nearest place first
    EXPECT_NE(found["detail"]["results"][0]["name"].get<std::string>().find("上海"), std::string::npos);

    const auto refused = parsed(standIn.send("map_host", "GET", "/rgeoc/?&lnglat=500,1&reqsrc=wb").body);
    EXPECT_NE(refused["info"]["error"], 0);
    EXPECT_FALSE(refused.contains("detail"));
}

}  // namespace
