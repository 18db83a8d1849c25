#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Share_Logic/OverallData.h"
#include "foundation/Value.h"
#include "kits/ProgressOverlay.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// What the two lists of one account's posting identities share: a row per identity showing whether it is
// authorized and in use and when its authorization expires; a tap on an identity that is not authorized offers its
// authorization page, a tap on an authorized one switches the identity the account posts with on the product server.
class PostingIdentityListViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public ui::AlertViewDelegate,
                                          public kit::ProgressOverlayDelegate {
public:
    ~PostingIdentityListViewController() override;

    // The identity names of the shown account, in the order its identities are kept.
    const std::vector<std::string>& sourceArray() const { return sourceArray_; }
    // The list and the switch's panel while the view is loaded.
    ui::TableView* table() const { return table_.get(); }
    kit::ProgressOverlay* panel() const { return panel_.get(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 54; }
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}
    void cancelButtonClick();

protected:
    PostingIdentityListViewController(std::string title, gfx::Color expiryColour);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    virtual double tableHeight() = 0;
    // The account whose identities are shown.
    virtual ns::Value shownAccount() const = 0;
    // A tap on the identity in use switches again (the composer's picker) or does nothing (the settings list).
    virtual bool switchesInUse() const = 0;
    // The switch's end on the main thread: "ok" or the text to show. The list is drawn again and the panel hides
    // after it.
    virtual void endChangeSource(const std::string& result) = 0;

    // The service of the shown account: by its "type" ("QQ" Tencent).
    virtual OverallData::Platform shownPlatform() const;
    // The shown account's identities, read now from the session.
    ns::Value identities() const;
    // Reads the names of the shown account's identities again.
    void rebuildSourceArray();

private:
    void beginChangeSource(const std::string& name);
    // The switch on the product server (worker): "ok" or the text to show.
    static std::string ChangeSource(const ns::Value& account, OverallData::Platform platform, const std::string& name);
    void detachPanel();

    std::string title_;
    gfx::Color expiryColour_;
    std::vector<std::string> sourceArray_;
    // The account and identity the open question asks about, by name.
    std::pair<std::string, std::string> asked_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<kit::ProgressOverlay> panel_;
};
