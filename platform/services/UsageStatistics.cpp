/*
 * Keeps a bounded, time-stamped log of usage calls in memory. The public calls lock mutex_ and
 * append through record(), which takes no lock itself. Page views also go on openPages_, from
 * which the matching end takes its begin date to work out a duration.
 */
#include "services/UsageStatistics.h"

#include "foundation/Clock.h"
#include "foundation/TestingReset.h"

#include <algorithm>

namespace kit {

UsageStatistics& UsageStatistics::shared() {
    static ns::SharedInstance<UsageStatistics> statistics(
        [] { return std::unique_ptr<UsageStatistics>(new UsageStatistics); });
    return statistics.get();
}

// The caller must hold mutex_; locking here again would deadlock. At the cap the oldest record is
// dropped before the new one is added, so the size stays at kMaxRecords.
void UsageStatistics::record(UsageRecord::Kind kind, const std::string& name, double seconds) {
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin());
    records_.push_back({kind, name, ns::Clock::now(), seconds});
}

void UsageStatistics::startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
    std::lock_guard lock(mutex_);
    // A later start overwrites these settings and adds another Start record.
    started_ = true;
    appKey_ = appKey;
    reportPolicy_ = reportPolicy;
    channelId_ = channelId;
    record(UsageRecord::Kind::Start, channelId);
}

void UsageStatistics::updateOnlineConfig() {
    std::lock_guard lock(mutex_);
    record(UsageRecord::Kind::OnlineConfig, {});
}

void UsageStatistics::beginLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    // Kept apart from records_, so a duration can still be worked out after the PageBegin record
    // has been dropped.
    openPages_.emplace_back(page, ns::Clock::now());
    record(UsageRecord::Kind::PageBegin, page);
}

void UsageStatistics::endLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    double seconds = 0;
    // The latest begin of that page is the one that ends.
    auto open = std::find_if(openPages_.rbegin(), openPages_.rend(), [&](const auto& p) { return p.first == page; });
    if (open != openPages_.rend()) {
        seconds = ns::Clock::now() - open->second;
        // A reverse iterator's base() is one element further on, hence the next(). With pages A,
        // B, A open, ending B finds index 1; open.base() is index 2, and next(open).base() is
        // index 1.
        openPages_.erase(std::next(open).base());
    }
    record(UsageRecord::Kind::PageEnd, page, seconds);
}

void UsageStatistics::event(const std::string& eventId) {
    std::lock_guard lock(mutex_);
    record(UsageRecord::Kind::Event, eventId);
}

bool UsageStatistics::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string UsageStatistics::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

int UsageStatistics::reportPolicy() const {
    std::lock_guard lock(mutex_);
    return reportPolicy_;
}

std::string UsageStatistics::channelId() const {
    std::lock_guard lock(mutex_);
    return channelId_;
}

std::vector<UsageRecord> UsageStatistics::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

// Open pages are forgotten too, so ending one afterwards records 0 seconds. The start settings
// stay.
void UsageStatistics::clearRecords() {
    std::lock_guard lock(mutex_);
    records_.clear();
    openPages_.clear();
}

}  // namespace kit
