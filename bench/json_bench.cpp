// JSON of a microblog timeline reply read into ns::Value, beside nlohmann-json's own parse
// of the same bytes.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>
#include <string>

#include "foundation/Json.h"

namespace {

using ordered = nlohmann::ordered_json;

// A small fixed generator, so every run reads the same text.
struct Sequence {
    // Each timeline starts from this seed, so the three parsers get the same bytes for the same
    // number of posts. Adding or moving a draw changes the values drawn after it.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::uint64_t next() {
        // Unsigned arithmetic wraps at 64 bits by definition. The shift drops the low bits, which
        // repeat quickly in such a generator: the lowest merely alternates, and below(2) would
        // alternate with it.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 17;
    }
    // Gives 0 to n - 1; n must be positive, since 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// The draws below use a literal 8 for the length of this list, so the two must change together.
// The texts mix Chinese, ASCII and a four-byte emoji, which dump() leaves as plain UTF-8.
const char* const kPhrases[] = {
    "今天天气真好，一起去公园散步吧！", "转发微博", "这个消息太让人震惊了，大家怎么看？",
    "分享图片 http://t.cn/zOxkL2B", "@新浪科技 手机客户端更新了，多账号同时发布很方便。",
    "晚安，明天见 😀", "#话题讨论# 周末去哪里玩？", "Good morning, 北京！",
};

ordered user(Sequence& seq) {
    // Ten digits, 1000000000 to 9999999999, so many ids do not fit in 32 bits.
    const std::uint64_t id = 1000000000ULL + seq.next() % 9000000000ULL;
    ordered u;
    u["id"] = id;
    u["idstr"] = std::to_string(id);
    u["screen_name"] = "用户" + std::to_string(seq.below(100000));
    u["name"] = u["screen_name"];
    u["province"] = std::to_string(11 + seq.below(60));
    u["city"] = std::to_string(seq.below(20));
    u["location"] = "北京 海淀区";
    u["description"] = kPhrases[seq.below(8)];
    u["url"] = "http://blog.sina.com.cn/u/" + std::to_string(id);
    u["profile_image_url"] = "http://tp1.sinaimg.cn/" + std::to_string(id) + "/50/5612345678/1";
    u["domain"] = "";
    u["gender"] = seq.below(2) ? "m" : "f";
    u["followers_count"] = seq.below(5000000);
    u["friends_count"] = seq.below(2000);
    u["statuses_count"] = seq.below(80000);
    u["favourites_count"] = seq.below(900);
    u["created_at"] = "Fri Aug 28 00:00:00 +0800 2009";
    u["following"] = false;
    u["allow_all_act_msg"] = seq.below(2) == 1;
    u["geo_enabled"] = true;
    u["verified"] = seq.below(3) == 0;
    // From -1 to 6: the one number of a user that can be negative.
    u["verified_type"] = seq.below(8) - 1;
    u["remark"] = "";
    u["allow_all_comment"] = true;
    u["avatar_large"] = "http://tp1.sinaimg.cn/" + std::to_string(id) + "/180/5612345678/1";
    u["verified_reason"] = "";
    u["follow_me"] = false;
    u["online_status"] = seq.below(2);
    u["bi_followers_count"] = seq.below(500);
    u["lang"] = "zh-cn";
    return u;
}

ordered status(Sequence& seq, bool allowRepost) {
    // Far above 2^53, so a reader that went through double would lose the last digits, yet still
    // within a signed 64-bit integer.
    const std::uint64_t id = 3561234567890123456ULL + seq.next() % 100000000000ULL;
    ordered s;
    s["created_at"] = "Tue May 07 16:30:45 +0800 2013";
    s["id"] = id;
    s["mid"] = std::to_string(id);
    s["idstr"] = std::to_string(id);
    s["text"] = std::string(kPhrases[seq.below(8)]) + kPhrases[seq.below(8)];
    // The inner quotes are written as \" in the JSON, so each post has a text that the parsers
    // must unescape.
    s["source"] = "<a href=\"http://app.weibo.com/t/feed/4ACxed\" rel=\"nofollow\">iPhone客户端</a>";
    s["favorited"] = false;
    s["truncated"] = false;
    s["in_reply_to_status_id"] = "";
    s["in_reply_to_user_id"] = "";
    s["in_reply_to_screen_name"] = "";
    if (seq.below(2)) {
        s["thumbnail_pic"] = "http://ww1.sinaimg.cn/thumbnail/6a1a2b3cjw1e4g5h6i7j8.jpg";
        s["bmiddle_pic"] = "http://ww1.sinaimg.cn/bmiddle/6a1a2b3cjw1e4g5h6i7j8.jpg";
        s["original_pic"] = "http://ww1.sinaimg.cn/large/6a1a2b3cjw1e4g5h6i7j8.jpg";
    }
    s["geo"] = nullptr;
    s["user"] = user(seq);
    // About one post in three carries a repost. The nested call passes false, which ends the
    // recursion after one level and, by short circuit, draws no number for the question.
    if (allowRepost && seq.below(3) == 0) s["retweeted_status"] = status(seq, false);
    s["reposts_count"] = seq.below(10000);
    s["comments_count"] = seq.below(5000);
    s["attitudes_count"] = seq.below(3000);
    s["mlevel"] = 0;
    // Each inner pair starts with a string, so nlohmann-json makes this an object, not an array of
    // arrays.
    s["visible"] = {{"type", 0}, {"list_id", 0}};
    return s;
}

std::string timeline(int posts) {
    Sequence seq;
    ordered reply;
    reply["statuses"] = ordered::array();
    for (int i = 0; i < posts; ++i) reply["statuses"].push_back(status(seq, true));
    reply["hasvisible"] = false;
    reply["previous_cursor"] = 0;
    reply["next_cursor"] = 3561234567890123456ULL;
    reply["total_number"] = 1500;
    return reply.dump();
}

void BM_ValueParse(benchmark::State& state) {
    const std::string text = timeline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The value dies at the end of each pass, so freeing the tree is timed along with building
        // it.
        auto value = ns::parseJson(text);
        if (!value) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    const std::string text = timeline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The default json type, which sorts its keys; the ordered one serves only to write the
        // text. A parse error throws, so there is no result to check.
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// simdjson's own parse and a walk that visits every value and reads every text, number and key: the floor for
// building a value tree from the same bytes.
std::size_t walk(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    // The sum depends on everything visited, so the reads cannot be dropped. {"id":5} gives 1 for
    // the object, 2 for the key's length and 5 & 1 = 1, together 4.
    switch (element.type()) {
    case Type::OBJECT: {
        std::size_t seen = 1;
        simdjson::dom::object object;
        if (element.get(object) == simdjson::SUCCESS)
            for (const auto field : object) seen += field.key.size() + walk(field.value);
        return seen;
    }
    case Type::ARRAY: {
        std::size_t seen = 1;
        simdjson::dom::array array;
        if (element.get(array) == simdjson::SUCCESS)
            for (const auto item : array) seen += walk(item);
        return seen;
    }
    // The switch has already settled the type, so value_unsafe can skip the error check here and
    // in the number cases.
    case Type::STRING: return element.get_string().value_unsafe().size();
    case Type::INT64: return static_cast<std::size_t>(element.get_int64().value_unsafe() & 1);
    case Type::UINT64: return static_cast<std::size_t>(element.get_uint64().value_unsafe() & 1);
    case Type::DOUBLE: return element.get_double().value_unsafe() > 0;
    // Booleans and null count as 1 without being read.
    default: return 1;
    }
}

void BM_SimdjsonParseAndWalk(benchmark::State& state) {
    const std::string text = timeline(static_cast<int>(state.range(0)));
    // Kept across passes so that its buffers are reused; the elements point into it and last only
    // until its next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // The true lets simdjson copy the text to a padded buffer when needed, since it reads past
        // the end and a std::string promises no such room.
        if (parser.parse(text.data(), text.size(), true).get(root)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(walk(root));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

// Timelines of 20 and 200 posts for each parser, so the bytes per second can be compared at both
// sizes.
BENCHMARK(BM_SimdjsonParseAndWalk)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueParse)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParse)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
