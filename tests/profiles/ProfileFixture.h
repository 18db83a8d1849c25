#pragma once

// The profile screens' tests: a demo account made current, a post of the other demo user to open its author from,
// and waiting for the profile's loads and follow toggles.

#include <memory>

#include "Share_View/ShowUserViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "timelines/TimelineFixture.h"

namespace profiletest {

using timelinetest::Service;

// The newest post of the other demo user (张伟), read through the current account's client.
inline std::shared_ptr<Status> otherUsersPost(Service service) {
    auto data = OverallData::sharedOverallData();
    if (service == Service::tencent) {
        auto page = data->tencentWeibo_tools()->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type("zhangwei88", 0,
                                                                                                      "0", 5, "0", "0");
        return page && !page->empty() ? JsonSource::SourceToStatus(page->front()) : nullptr;
    }
    auto page = data->sinaWeibo2_tools()->getUserTimeline_sinceId_maxId_count_page_feature(
        1850000002, WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 5, 1, 0);
    return page.empty() ? nullptr : page.front();
}

inline bool waitForProfile(const ShowUserViewController& profile) {
    const bool done = ui::testing::waitFor([&] { return !profile.isLoading() && !profile.isOperating(); });
    ui::testing::settle();
    return done;
}

}  // namespace profiletest
