#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

// One call made to the usage statistics, as it was kept.
struct UsageRecord {
    enum class Kind { Start, OnlineConfig, PageBegin, PageEnd, Event };
    Kind kind;
    std::string name;   // the page or event name; the channel for Start
    double time = 0;    // the clock's date when it was recorded
    double seconds = 0; // PageEnd: how long the page was shown since its begin (0 without one)

    bool operator==(const UsageRecord&) const = default;
};

// Usage statistics that stay on the device: every call is kept in a list the application (and its tests) can
// read, and nothing is ever sent. Safe from any thread.
class UsageStatistics {
public:
    static UsageStatistics& shared();

    void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    void updateOnlineConfig();
    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);
    void event(const std::string& eventId);

    bool isStarted() const;
    std::string appKey() const;
    int reportPolicy() const;
    std::string channelId() const;

    std::vector<UsageRecord> records() const;
    void clearRecords();

    // The oldest records go once the list is this long, so a long run cannot grow it without end.
    static constexpr std::size_t kMaxRecords = 1000;

private:
    UsageStatistics() = default;
    void record(UsageRecord::Kind kind, const std::string& name, double seconds = 0);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appKey_, channelId_;
    int reportPolicy_ = 0;
    std::vector<UsageRecord> records_;
    std::vector<std::pair<std::string, double>> openPages_;  // page name, begin date
};

}  // namespace kit
