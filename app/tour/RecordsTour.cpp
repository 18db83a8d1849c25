#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/Myweibo/Recrode/RecordWeiboViewController.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/sentRecord/SentRecordViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Clock.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace tour {

// The records tab on today's timed records, with a post timed an hour from now, and one day's timed records opened
// from the tab's strip.
bool recordsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    const TimedMoment later = TimedMoment::fromDate(ns::Clock::now() + 3600).onServer();
    const std::string account = data->usedUserDic()["name"].stringValue();
    const int platform = data->nUsedType() != 0 ? 1 : 0;
    std::string error;
    bool timed = false;
    offMain([&] {
        timed = Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
            account, "一小时后山顶见", "", later.date(), later.hour(), later.minute(), platform, "1", &error);
    });
    // The screens are taken all the same, without the post.
    bool ok = timed || cannot("no timed post for the records: " + readable(error));
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(4);
    settle();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto records = stack ? std::dynamic_pointer_cast<RecordWeiboViewController>(stack->topViewController()) : nullptr;
    if (!records) return false;
    records->myLabel_touchesWtihTag(*records->labelArray()[RecordWeiboViewController::kTimedTab],
                                    RecordWeiboViewController::kTimedTab);
    waitUntil([&] { return !records->isBusy(); });
    settle();
    ok = shoot(*app.window, dir, "records-timed") && ok;
    // No screen opens one day's timed records: the tour opens them itself.
    stack->pushViewController(std::make_shared<SentRecordViewController>(), false);
    settle();
    auto day = std::dynamic_pointer_cast<SentRecordViewController>(stack->topViewController());
    if (!day) return false;
    waitUntil([&] { return !day->isBusy(); });
    settle();
    ok = shoot(*app.window, dir, "day-records") && ok;
    stack->popViewController(false);
    app.getHomeView(0);
    settle();
    return ok;
}

}  // namespace tour
