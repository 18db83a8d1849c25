/*
 * Sends a screen's questions about rows to the Sina or the Tencent list and reads the paging
 * cursors off the ends of those lists. The account's type is looked up anew at each call, so a row
 * number holds only while the account stays the same.
 */
#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"

#include "Share_Logic/OverallData.h"
#include "WeiBoSDK/SinaWeibo/WeiboClientBase.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"

bool AccountTimeline::showsTencent() { return OverallData::sharedOverallData()->nUsedType() == 0; }

std::size_t AccountTimeline::rowCount() const {
    return showsTencent() ? tencent.rows().rowCount() : sina.rows().rowCount();
}

bool AccountTimeline::isMoreRow(std::size_t row) const {
    return showsTencent() ? tencent.rows().isMoreRow(row) : sina.rows().isMoreRow(row);
}

std::size_t AccountTimeline::postCount() const {
    return showsTencent() ? tencent.items().size() : sina.items().size();
}

std::shared_ptr<Status> AccountTimeline::postAt(std::size_t row) const {
    // The more row lies just past the last post, so it gives null like any row beyond it.
    if (row >= postCount()) return nullptr;
    return showsTencent() ? JsonSource::SourceToStatus(tencent.items()[row]) : sina.items()[row];
}

void AccountTimeline::removePost(const Status& post) {
    // A Tencent row's post carries the item's id as its number.
    if (showsTencent())
        tencent.remove(std::to_string(post.aid));
    else
        sina.remove(SinaPaging::key(post));
}

void AccountTimeline::clear() {
    sina.clear();
    tencent.clear();
}

std::uint64_t olderMaxId(const SinaTimeline& timeline) {
    // An id of 0 less one would wrap round to the largest 64-bit number, so it counts as no bound.
    if (timeline.empty() || timeline.items().back()->aid == 0) return WeiboClientBase::kNoBound;
    return timeline.items().back()->aid - 1;
}

std::uint64_t newerSinceId(const SinaTimeline& timeline) {
    if (timeline.empty() || timeline.items().front()->aid == 0) return WeiboClientBase::kNoBound;
    return timeline.items().front()->aid;
}

std::string olderPageTime(const TencentTimeline& timeline) {
    // A last item without a timestamp gives "0" too, just like an empty list.
    return timeline.empty() ? "0" : timeline.items().back()->timestamp.value_or("0");
}

std::string olderLastId(const TencentTimeline& timeline) {
    return timeline.empty() ? "0" : timeline.items().back()->weiboid.value_or("0");
}

std::string newerPageTime(const TencentTimeline& timeline) {
    return timeline.empty() ? "0" : timeline.items().front()->timestamp.value_or("0");
}

std::string newerLastId(const TencentTimeline& timeline) {
    return timeline.empty() ? "0" : timeline.items().front()->weiboid.value_or("0");
}

namespace {

void applyCounts(Status& post, const ns::Value& entry) {
    // An entry that is no dictionary leaves the post's counts as they are.
    if (!entry.isDictionary()) return;
    post.mcount = static_cast<std::int32_t>(entry["comments"].intValue());
    post.fcount = static_cast<std::int32_t>(entry["rt"].intValue());
}

}  // namespace

void mergeStatusCounts(const std::vector<std::shared_ptr<Status>>& posts, const ns::Value& counts, bool byPosition) {
    const auto& entries = counts.items();
    if (byPosition) {
        // Relies on the entries having the order of the posts. It stops at the shorter of the two:
        // two entries for three posts leave the third unchanged.
        for (std::size_t i = 0; i < posts.size() && i < entries.size(); ++i) applyCounts(*posts[i], entries[i]);
        return;
    }
    // The order of the entries does not matter here; the first one with the post's id is used.
    for (const auto& post : posts)
        for (const auto& entry : entries)
            if (static_cast<std::uint64_t>(entry["id"].longLongValue()) == post->aid) {
                applyCounts(*post, entry);
                break;
            }
}
