#pragma once

#include <memory>
#include <string>

#include "Classes/Menu/Myweibo/Broadcast/SquarePostList.h"
#include "services/LocationProvider.h"
#include "ui/AlertView.h"

// The posts sent near the device: one position fix, then pages of posts around it from the current account's
// service (Sina by page number, Tencent by the page token of the last reply), the more row while pages bring
// posts. Without a position the screen says so and goes back; a page that could not be had is said so too.
class NearByWeiboViewController : public SquarePostList,
                                  public kit::LocationProviderDelegate,
                                  public ui::AlertViewDelegate {
public:
    NearByWeiboViewController() = default;
    ~NearByWeiboViewController() override;

    enum LoadKind { kFresh = 0, kMore = 1 };
    static constexpr int kSinaCount = 50;
    static constexpr int kSinaRange = 2000;
    static constexpr int kTencentPageSize = 25;
    static constexpr const char* kLocationFailed = "定位失败,请检查是否开启定位服务。您可以在[设置→定位服务]中开启";
    static constexpr const char* kLoadFailed = "获取信息错误";

    const std::string& pageInfo() const { return pageInfo_; }
    void setPageInfo(std::string pageInfo) { pageInfo_ = std::move(pageInfo); }
    void getLocation();
    // The alert that no position could be had; its button goes back.
    void AlterViewShow();
    void beginLoaData(int kind);

    void locationProvider_didUpdateToLocation_fromLocation(kit::LocationProvider& provider, const kit::Location& now,
                                                           const std::optional<kit::Location>& before) override;
    void locationProvider_didFailWithError(kit::LocationProvider& provider, const std::string& error) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;
    void loadMore() override { beginLoaData(kMore); }

private:
    std::shared_ptr<kit::LocationProvider> locMan;
    double lat = 0;
    double lon = 0;
    int nPage = 1;
    std::string pageInfo_;
    bool located_ = false;

    void stopLocating();
    void pageFailed();
};
