/*
 * Checks how StatusTimeline merges pages, which cursors its ends give and how version 1 counts
 * reach the posts. Everything runs on lists in memory, without an account or a request. The
 * helpers set just the fields those functions read.
 */
#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"

#include <gtest/gtest.h>

#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "foundation/Json.h"

namespace {

// mcount holds the comments and fcount the reposts, the same pairing mergeStatusCounts writes.
std::shared_ptr<Status> post(std::uint64_t id, int comments = 0, int reposts = 0) {
    auto status = std::make_shared<Status>();
    status->aid = id;
    status->mcount = comments;
    status->fcount = reposts;
    return status;
}

std::shared_ptr<Source> tweet(const std::string& id, const std::string& time) {
    auto source = std::make_shared<Source>();
    source->weiboid = id;
    source->timestamp = time;
    return source;
}

std::vector<std::uint64_t> ids(const SinaTimeline& timeline) {
    std::vector<std::uint64_t> out;
    for (const auto& item : timeline.items()) out.push_back(item->aid);
    return out;
}

TEST(StatusTimeline, PagesMergeWithoutDuplicatesAndOnlyAnEmptyPageEndsTheList) {
    SinaTimeline timeline;
    // Before the first page there is no more row either.
    EXPECT_EQ(timeline.rows().rowCount(), 0u);
    // The second 20 is dropped within the page itself. Three posts remain, so row 3 is the more
    // row.
    timeline.replaceWithPage({post(30), post(20), post(20), post(10)});
    EXPECT_EQ(ids(timeline), (std::vector<std::uint64_t>{30, 20, 10}));
    EXPECT_TRUE(timeline.rows().isMoreRow(3));

    // Post 10 comes again where the pages meet and is dropped; five posts and the more row make
    // six rows.
    timeline.appendPage({post(10), post(9), post(8)});
    EXPECT_EQ(ids(timeline), (std::vector<std::uint64_t>{30, 20, 10, 9, 8}));
    EXPECT_EQ(timeline.rows().rowCount(), 6u);

    // Only 40 is new and goes in front; 30 keeps its place.
    timeline.prependPage({post(40), post(30)});
    EXPECT_EQ(ids(timeline), (std::vector<std::uint64_t>{40, 30, 20, 10, 9, 8}));

    // A page of posts all listed already brings nothing new: the list ends as after an empty page.
    timeline.appendPage({post(9)});
    // Six posts are listed, so six rows mean that the more row is gone.
    EXPECT_EQ(timeline.rows().rowCount(), 6u);
    EXPECT_FALSE(timeline.rows().isMoreRow(6));

    // A refresh drops the old posts with their keys and brings the more row back to a list that
    // had ended.
    timeline.replaceWithPage({post(50)});
    EXPECT_EQ(ids(timeline), (std::vector<std::uint64_t>{50}));
    EXPECT_TRUE(timeline.rows().isMoreRow(1));
}

TEST(StatusTimeline, CursorsComeFromTheListAndNoneLeavesTheParameterOut) {
    SinaTimeline sina;
    EXPECT_EQ(olderMaxId(sina), WeiboClientBase::kNoBound);
    EXPECT_EQ(newerSinceId(sina), WeiboClientBase::kNoBound);
    sina.replaceWithPage({post(300), post(120)});
    // The older bound is 120 - 1, the newer one the first id unchanged.
    EXPECT_EQ(olderMaxId(sina), 119u);
    EXPECT_EQ(newerSinceId(sina), 300u);
    // A post without an id gives no bound rather than "-2".
    sina.appendPage({post(0)});
    EXPECT_EQ(olderMaxId(sina), WeiboClientBase::kNoBound);

    TencentTimeline tencent;
    EXPECT_EQ(olderPageTime(tencent), "0");
    EXPECT_EQ(olderLastId(tencent), "0");
    EXPECT_EQ(newerPageTime(tencent), "0");
    EXPECT_EQ(newerLastId(tencent), "0");
    // The newest item comes first, so the older cursors read item 5 at the back and the newer ones
    // item 7 at the front.
    tencent.replaceWithPage({tweet("7", "1700000300"), tweet("5", "1700000100")});
    EXPECT_EQ(olderPageTime(tencent), "1700000100");
    EXPECT_EQ(olderLastId(tencent), "5");
    EXPECT_EQ(newerPageTime(tencent), "1700000300");
    EXPECT_EQ(newerLastId(tencent), "7");
}

TEST(StatusTimeline, VersionOneCountsMergeByIdOnRefreshAndByPositionOnAFurtherPage) {
    // One count and one id are texts that have to be read as numbers; the last entry is no
    // dictionary.
    const auto counts = ns::parseJson(
        R"([{"id": 20, "comments": 4, "rt": "7"}, {"id": "10", "comments": 1, "rt": 2}, "garbage"])");
    ASSERT_TRUE(counts);
    struct Case {
        bool byPosition;
        std::vector<std::pair<int, int>> expected;  // (comments, reposts) of posts 10, 20, 30
    };
    // By id, post 10 takes the second entry and post 20 the first; by position it is the other way
    // round. Post 30 keeps 9 and 9 both times: no entry has its id, and the one at its position is
    // the bare text.
    const Case cases[] = {
        {false, {{1, 2}, {4, 7}, {9, 9}}},
        {true, {{4, 7}, {1, 2}, {9, 9}}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, because the merge writes into the posts.
        const std::vector<std::shared_ptr<Status>> posts{post(10, 9, 9), post(20, 9, 9), post(30, 9, 9)};
        mergeStatusCounts(posts, *counts, c.byPosition);
        for (std::size_t i = 0; i < posts.size(); ++i) {
            EXPECT_EQ(posts[i]->mcount, c.expected[i].first) << c.byPosition << " " << i;
            EXPECT_EQ(posts[i]->fcount, c.expected[i].second) << c.byPosition << " " << i;
        }
    }
    // The service's error object instead of a list changes nothing.
    const std::vector<std::shared_ptr<Status>> posts{post(10, 3, 3)};
    mergeStatusCounts(posts, *ns::parseJson(R"({"error": "busy", "error_code": 10001})"), false);
    EXPECT_EQ(posts[0]->mcount, 3);
}

}  // namespace
