// Timeline replies of each service read into the shared post model, beside the JSON parse alone of the
// same bytes: the model's own share is the difference.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "foundation/Json.h"
#include "foundation/Value.h"

namespace {

// Posts pick a phrase with id % 8, so the list must keep at least eight entries; a shorter one
// would be read past its end.
const char* const kPhrases[] = {
    "今天天气真好，一起去公园散步吧！", "转发微博", "这个消息太让人震惊了，大家怎么看？",
    "分享图片 http://t.cn/zOxkL2B", "@linxiaoyu 手机客户端更新了，多账号同时发布很方便。",
    "晚安，明天见 😀", "#话题讨论# 周末去哪里玩？", "Good morning, 北京！",
};

// Everything that varies is computed from the id, so the same count gives the same bytes on every
// run. Id 1850000007, for example, gives screen name 用户7, 7 followers and, being divisible by 3, a
// verified user.
ns::Value sinaUser(std::uint64_t id) {
    return ns::Value::dictionary({
        {"id", id}, {"screen_name", "用户" + std::to_string(id % 100000)}, {"name", "user" + std::to_string(id)},
        {"provice", "11"}, {"city", "8"}, {"location", "北京 海淀区"}, {"description", kPhrases[id % 8]},
        {"url", "http://blog.example/u/" + std::to_string(id)},
        {"profile_image_url", "http://tp1.example/" + std::to_string(id) + "/50/1"}, {"domain", ""}, {"gender", "f"},
        {"followers_count", static_cast<std::int64_t>(id % 5000000)}, {"friends_count", 321}, {"statuses_count", 8000},
        {"favourites_count", 12}, {"created_at", "Fri Aug 28 00:00:00 +0800 2009"}, {"following", false},
        {"allow_all_act_msg", true}, {"geo_enabled", true}, {"verified", id % 3 == 0}, {"verified_reason", ""},
        {"follow_me", false},
    });
}

// Authors come from id % 1000, so at most a thousand different users appear however long the list
// is.
ns::Value sinaPost(std::uint64_t id, bool withRepost) {
    ns::Value post = ns::Value::dictionary({
        {"created_at", "Sun Oct 20 15:00:00 +0800 2013"}, {"id", id}, {"mid", std::to_string(id)},
        {"text", kPhrases[id % 8]}, {"source", "<a href=\"http://app.example\" rel=\"nofollow\">鹤帆助手</a>"},
        {"favorited", false}, {"truncated", false}, {"in_reply_to_status_id", ""}, {"in_reply_to_user_id", ""},
        {"in_reply_to_screen_name", ""}, {"geo", nullptr}, {"reposts_count", static_cast<std::int64_t>(id % 97)},
        {"comments_count", static_cast<std::int64_t>(id % 31)}, {"user", sinaUser(1850000000 + id % 1000)},
    });
    // In a list from sinaPosts this holds for rows 0, 3, 6 and so on: the first id is a multiple
    // of 3 and the step of 7919 leaves 2.
    if (id % 3 == 0) {
        post.set("thumbnail_pic", "http://ww1.example/thumbnail/" + std::to_string(id) + ".jpg");
        post.set("bmiddle_pic", "http://ww1.example/bmiddle/" + std::to_string(id) + ".jpg");
        post.set("original_pic", "http://ww1.example/large/" + std::to_string(id) + ".jpg");
    }
    // Passing false ends the recursion after one level. The subtraction is unsigned, so an id
    // below 7 would wrap round.
    if (withRepost) post.set("retweeted_status", sinaPost(id - 7, false));
    return post;
}

ns::Value sinaPosts(int count) {
    ns::Value list = ns::Value::array();
    // Every fifth row carries a repost: 20 rows hold 4, so the model reads 24 posts while the list
    // still counts 20. The step of 7919 leaves 7 when divided by 8, so eight rows in a row use all
    // eight phrases.
    for (int i = 0; i < count; ++i)
        list.append(sinaPost(3600000000000000000ULL + static_cast<std::uint64_t>(i) * 7919, i % 5 == 0));
    return list;
}

std::string sinaV1Reply(int count) { return ns::toJson(sinaPosts(count)); }

// The same posts as in sinaV1Reply, but under "statuses" in an object instead of as a bare array.
std::string sinaV2Reply(int count) {
    return ns::toJson(ns::Value::dictionary({{"statuses", sinaPosts(count)}, {"previous_cursor", 0},
                                             {"next_cursor", 0}, {"total_number", count}}));
}

// Unlike in the Sina posts, the id is written as a string. The name repeats after 50 values, as do
// the keys tencentReply gives its "user" table.
ns::Value tencentTweet(std::uint64_t id, int type) {
    const std::string name = "user" + std::to_string(id % 50);
    ns::Value tweet = ns::Value::dictionary({
        {"id", std::to_string(id)}, {"origtext", kPhrases[id % 8]}, {"text", kPhrases[id % 8]},
        {"count", static_cast<std::int64_t>(id % 97)}, {"mcount", static_cast<std::int64_t>(id % 31)},
        {"from", "鹤帆助手"}, {"name", name}, {"openid", "0123456789ABCDEF0123456789ABCDEF"}, {"nick", "昵称" + name},
        {"self", 0}, {"timestamp", static_cast<std::int64_t>(1382252400 + id % 86400)}, {"type", type},
        {"head", "http://app.qlogo.example/mbloghead/" + name}, {"location", "北京 海淀"}, {"country_code", "1"},
        {"province_code", "11"}, {"city_code", "8"}, {"isvip", static_cast<std::int64_t>(id % 2)}, {"geo", ""},
        {"status", 0}, {"image", id % 3 == 0 ? ns::Value::array({"http://app.qpic.example/" + std::to_string(id)})
                                             : ns::Value::null()},
        {"music", nullptr}, {"video", nullptr},
    });
    // Only type 2 nests a tweet, and the nested one is of type 1, so the recursion stops there.
    if (type == 2) tweet.set("source", tencentTweet(id - 7, 1));
    return tweet;
}

std::string tencentReply(int count) {
    ns::Value info = ns::Value::array();
    ns::Value names = ns::Value::dictionary();
    for (int i = 0; i < count; ++i) {
        const std::uint64_t id = 290000000000000ULL + static_cast<std::uint64_t>(i) * 7919;
        info.append(tencentTweet(id, i % 5 == 0 ? 2 : 1));
        names.set("user" + std::to_string(id % 50), "昵称" + std::to_string(id % 50));
    }
    return ns::toJson(ns::Value::dictionary(
        {{"ret", 0}, {"msg", "ok"}, {"errcode", 0},
         {"data", ns::Value::dictionary({{"timestamp", 1382252400}, {"hasnext", 0}, {"info", info}, {"user", names}})}}));
}

// Each model's reading must give every post of the reply, or it timed a failure.
void expectPosts(benchmark::State& state, std::size_t read) {
    // Only the outer rows are counted, not the reposts inside them; a row too many fails as a row
    // too few does.
    if (read != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError(("read " + std::to_string(read) + " posts of " + std::to_string(state.range(0))).c_str());
}

// `make` is called once, before the loop, so building the reply is not timed. It must be the same
// maker the model's benchmark uses, or the two times cannot be subtracted.
void JsonOnly(benchmark::State& state, std::string (*make)(int)) {
    const std::string reply = make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto value = ns::parseJson(reply);
        if (!value) state.SkipWithError("the reply was not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void SinaV1Model(benchmark::State& state) {
    const std::string reply = sinaV1Reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto statuses = JsonStatusParser::parseToStatuses_Error(reply, nullptr);
        // A reply that could not be read counts as 0 posts and so fails the check.
        expectPosts(state, statuses ? statuses->size() : 0);
        benchmark::DoNotOptimize(statuses);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void SinaV2Model(benchmark::State& state) {
    const std::string reply = sinaV2Reply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto statuses = JsonSinaWeiboParser::parseToStatuses_Error(reply, nullptr);
        expectPosts(state, statuses ? statuses->size() : 0);
        benchmark::DoNotOptimize(statuses);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

// The Tencent list is read into tweets, then each row is turned into the shared model, as the lists do.
void TencentModel(benchmark::State& state) {
    const std::string reply = tencentReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto tweets = JsonSource::parseToSource(reply);
        std::size_t read = 0;
        // A failed parse becomes an empty list, leaving `read` at 0 for the check to report. A
        // tweet that converts to null is not counted either.
        for (const auto& tweet : tweets.value_or(SourceList{}))
            read += JsonSource::SourceToStatus(tweet) != nullptr;
        expectPosts(state, read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

// Each parse-only run is paired with its model at the same two sizes, so a size changed in one
// must be changed in the other.
BENCHMARK_CAPTURE(JsonOnly, SinaV1, sinaV1Reply)->Arg(20)->Arg(200);
BENCHMARK(SinaV1Model)->Arg(20)->Arg(200);
BENCHMARK_CAPTURE(JsonOnly, SinaV2, sinaV2Reply)->Arg(20)->Arg(200);
BENCHMARK(SinaV2Model)->Arg(20)->Arg(200);
BENCHMARK_CAPTURE(JsonOnly, Tencent, tencentReply)->Arg(20)->Arg(200);
BENCHMARK(TencentModel)->Arg(20)->Arg(200);

}  // namespace
