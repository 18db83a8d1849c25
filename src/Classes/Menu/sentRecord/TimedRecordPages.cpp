#include "Classes/Menu/sentRecord/TimedRecordPages.h"

#include "Share_Logic/Service.h"

TimedRecordPages::Page TimedRecordPages::fetch(const std::string& account, int nType, int page, const std::string& day,
                                               bool reposts) {
    Page result;
    ns::Value records =
        reposts ? Service::getUnRepostRecords_nType_nPage_Date_ErrorMsg(account, nType, std::to_string(page), day,
                                                                        &result.error)
                : Service::getSendRecords_nType_nPage_Date_ErrorMsg(account, nType, std::to_string(page), day,
                                                                    &result.error);
    if (records.isArray()) result.records = std::move(records);
    return result;
}

void TimedRecordPages::clear() {
    records_.clear();
    more_ = false;
}

void TimedRecordPages::appendPage(const ns::Value& records) {
    for (const ns::Value& record : records.items())
        if (record.isDictionary()) records_.push_back(record);
    more_ = true;
}
