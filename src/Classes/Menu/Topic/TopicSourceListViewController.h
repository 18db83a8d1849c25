#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/Menu/Myweibo/StatusListTab.h"
#include "Share_View/PictureOnlyRowTarget.h"

// The current posts about one topic on the current account's service, fifty a page with the more row while a page
// came full, titled "#topic#". It loads when it first appears and again when it appears after the account's
// service changed; a failed load says "获取信息错误" and keeps what is listed. The write item opens a composer that
// starts with "#topic#".
class TopicSourceListViewController : public StatusListTab {
public:
    TopicSourceListViewController();
    ~TopicSourceListViewController() override;

    static constexpr int kPageSize = 50;

    const std::string& strTopic() const { return strTopic_; }
    void setStrTopic(std::string topic) { strTopic_ = std::move(topic); }
    int nPage() const { return nPage_; }

    void cancelButtonClick();
    void sentWeibo() override;
    void changeAccountShow() override;

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

    int listKind() const override;
    bool refreshKeepsOlderPosts() const override { return false; }
    void loadSina(int kind, const ListLoadTicket& ticket) override;
    void loadTencent(int kind, const ListLoadTicket& ticket) override;
    double postHeight(const Status& post) override;
    void fillPostCell(CustomTableCellView& cell, const Status& post, int row) override;
    bool pageArrived(int kind, std::optional<std::size_t> count) override;

private:
    std::string strTopic_;
    int nPage_ = 1;
    // The service (nUsedType) of the last load this screen started by itself; -1 before the first.
    int lastLoadedPlatform = -1;
    // The last page came from the version-1 client, which has no further pages.
    bool pageOfVersion1_ = false;
    std::shared_ptr<PictureOnlyRowTarget> rowTarget_;
};
