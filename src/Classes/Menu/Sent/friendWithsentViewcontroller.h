#pragma once

#include "Classes/Menu/BroadcastList/BroadcastListViewController.h"

// The composer's mention picker over the current account's contacts: a chosen contact becomes a mention in the
// composer's pending text, after it ("p@name ") or, for the repost composer, in front of it ("@name p"); the name is
// the contact's display name on Sina and its account name on Tencent. The choice also joins the recent mentions.
class friendWithsentViewcontroller : public BroadcastListViewController {
public:
    friendWithsentViewcontroller() = default;

    static constexpr const char* kRememberName = "friendsst_2.1";

    bool bCheckMention() const { return bCheckMention_; }
    void setBCheckMention(bool inFront) { bCheckMention_ = inFront; }

    void cancelButtonClick() override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The pending text with the mention of `name` added.
    static std::string mentioned(const std::string& pending, const std::string& name, bool inFront);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool bCheckMention_ = false;
};
