/*
 * Collects one device day's records from the server days that overlap it and keeps them in order
 * of their moments. fetch works without touching a list, so it can run on a worker; its page is
 * then merged by appendPage.
 */
#include "Classes/Menu/sentRecord/TimedRecordPages.h"

#include "Classes/Menu/Sent/TimedMoment.h"
#include "Share_Logic/Service.h"

#include <algorithm>

namespace {

// A record's "sendtime" is "yyyy-MM-dd HH:mm:ss" in the device's zone, so its text orders the records by moment
// and starts with the device's day.
std::string sendtimeOf(const ns::Value& record) { return record["sendtime"].stringValue(); }

}  // namespace

TimedRecordPages::Page TimedRecordPages::fetch(const std::string& account, int nType, int page, const std::string& day,
                                               bool reposts) {
    Page result;
    ns::Value kept = ns::Value::array();
    // One device day can touch two server days: March 10 in UTC runs from 08:00 on March 10 to
    // 08:00 on March 11 in China.
    for (const std::string& serverDay : TimedMoment::serverDaysOf(day)) {
        const ns::Value records =
            reposts ? Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg(account, nType, std::to_string(page),
                                                                            serverDay, &result.error)
                    : Service::getSendRecords_nType_nPage_Date_ErrorMsg(account, nType, std::to_string(page),
                                                                        serverDay, &result.error);
        // If one server day fails, the whole page fails: records already kept from an earlier day
        // are dropped and the page carries only the error.
        if (!records.isArray()) return result;
        result.served = result.served || !records.empty();
        for (const ns::Value& record : records.items())
            if (sendtimeOf(record).starts_with(day + " ")) kept.append(record);
    }
    result.records = std::move(kept);
    return result;
}

void TimedRecordPages::clear() {
    records_.clear();
    more_ = false;
}

void TimedRecordPages::appendPage(const ns::Value& records, bool more) {
    for (const ns::Value& record : records.items()) {
        if (!record.isDictionary()) continue;
        // Finds the first listed record with a later moment, so equal moments keep their order of
        // arrival. The search relies on records_ being sorted, which inserting at this place
        // preserves.
        const auto after = std::upper_bound(records_.begin(), records_.end(), sendtimeOf(record),
                                            [](const std::string& moment, const ns::Value& listed) {
                                                return moment < sendtimeOf(listed);
                                            });
        records_.insert(after, record);
    }
    more_ = more;
}
