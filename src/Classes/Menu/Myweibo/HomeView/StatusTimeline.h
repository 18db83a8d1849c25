#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Share_View/RefreshListSupport.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "foundation/Value.h"

// How a timeline tells its items apart and pages them: Sina posts by id, Tencent items by time.
struct SinaPaging {
    using Item = Status;
    static std::string key(const Status& status) { return std::to_string(status.aid); }
};
struct TencentPaging {
    using Item = Source;
    static std::string key(const Source& source) { return source.weiboid.value_or(""); }
};

// The posts of a list, newest first, ending in the more row while older ones may follow. A refresh replaces the
// list with the newest page, a further page appends the older posts not listed yet; a page that failed leaves the
// list as it was, an empty page ends it. The cursors are read from the list itself, so they move only when a page
// arrived.
template <class Paging>
class StatusTimeline {
public:
    using Ptr = std::shared_ptr<typename Paging::Item>;

    const PagedList<Ptr>& rows() const { return rows_; }
    const std::vector<Ptr>& items() const { return rows_.items(); }
    bool empty() const { return rows_.items().empty(); }

    void replaceWithPage(std::vector<Ptr> page) {
        keys_.clear();
        std::vector<Ptr> fresh;
        for (auto& item : page)
            if (keys_.insert(Paging::key(*item)).second) fresh.push_back(std::move(item));
        rows_.replaceWithPage(std::move(fresh));
    }
    void appendPage(std::vector<Ptr> page) {
        std::vector<Ptr> fresh;
        for (auto& item : page)
            if (keys_.insert(Paging::key(*item)).second) fresh.push_back(std::move(item));
        rows_.appendPage(std::move(fresh));
    }
    // Newer posts in front of the list (a refresh that asked only for what came since the first one).
    void prependPage(std::vector<Ptr> page) {
        std::vector<Ptr> fresh;
        for (auto& item : page)
            if (keys_.insert(Paging::key(*item)).second) fresh.push_back(std::move(item));
        if (fresh.empty()) return;
        fresh.insert(fresh.end(), rows_.items().begin(), rows_.items().end());
        rows_.replaceWithPage(std::move(fresh));
    }
    // Takes the post with this key out of the list (it was deleted); whether it was listed.
    bool remove(const std::string& key) {
        const auto& items = rows_.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (Paging::key(*items[i]) != key) continue;
            keys_.erase(key);
            rows_.removeAt(i);
            return true;
        }
        return false;
    }
    void clear() {
        rows_ = {};
        keys_.clear();
    }
    // No further page follows the ones listed.
    void endList() { rows_.endList(); }
    void continueList() { rows_.continueList(); }

private:
    PagedList<Ptr> rows_;
    std::unordered_set<std::string> keys_;
};

// A page that arrived: a further page goes after the list; a refresh replaces the list or, with `keepOlder`, puts
// the newer posts in front of it.
template <class Paging>
void mergePage(StatusTimeline<Paging>& timeline, std::vector<typename StatusTimeline<Paging>::Ptr> page, bool refresh,
               bool keepOlder) {
    if (!refresh)
        timeline.appendPage(std::move(page));
    else if (keepOlder && !timeline.empty())
        timeline.prependPage(std::move(page));
    else
        timeline.replaceWithPage(std::move(page));
}

using SinaTimeline = StatusTimeline<SinaPaging>;
using TencentTimeline = StatusTimeline<TencentPaging>;

// The list of a screen that shows the current account's service: Sina posts or Tencent items, the latter
// converted each time a row needs them.
class AccountTimeline {
public:
    SinaTimeline sina;
    TencentTimeline tencent;

    // Whether the current account is a Tencent one.
    static bool showsTencent();
    std::size_t rowCount() const;
    bool isMoreRow(std::size_t row) const;
    std::size_t postCount() const;
    std::shared_ptr<Status> postAt(std::size_t row) const;
    // Takes the post out of the list of the current account's service.
    void removePost(const Status& post);
    void clear();
};

// Sina cursors: the max id of the next older page (the last post's id minus one) and the since id of newer posts
// (the first post's id); an empty list has neither, and the parameter is left out.
std::uint64_t olderMaxId(const SinaTimeline& timeline);
std::uint64_t newerSinceId(const SinaTimeline& timeline);
// Tencent cursors: the page time and id of the last item (older pages) and of the first (newer);
// "0" when there is none.
std::string olderPageTime(const TencentTimeline& timeline);
std::string olderLastId(const TencentTimeline& timeline);
std::string newerPageTime(const TencentTimeline& timeline);
std::string newerLastId(const TencentTimeline& timeline);

// Writes the comment and repost counts of a version-1 counts reply ([{"id","comments","rt"}]) into the posts: by
// matching id, or by position (the i-th entry for the i-th post). A post without an entry keeps its counts.
void mergeStatusCounts(const std::vector<std::shared_ptr<Status>>& posts, const ns::Value& counts, bool byPosition);
