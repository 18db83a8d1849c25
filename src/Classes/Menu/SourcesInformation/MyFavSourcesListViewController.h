#pragma once

#include "Classes/Menu/SourcesInformation/SourcesInformationDetialViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"

// The user's favourite library items ("我的内容库") from the product server, 20 a page with the list's rows and
// posting actions; a row opens the item on a page that steps through the favourites.
class MyFavSourcesListViewController : public SourcesInformationViewController {
public:
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The platform flag of the favourites requests: 1 for a Tencent account, else 0.
    static int favouritesPlatform();

protected:
    void viewDidLoad() override;
    void loadData(int next, std::size_t rows) override;
};

// A favourite item on its own page: the item page without the favourite button, stepping through the favourites
// and loading their further pages; a reply whose "pages" is a list marks the end.
class MyFavContentDetailViewController : public SourcesInformationDetialViewController {
public:
    // Takes the shown item off the favourites (no control offers it).
    void favBtnPressed() override;
    const ns::Value& tempDic() const { return tempDic_; }

protected:
    void viewDidLoad() override;
    ns::Value loadPage(int page, std::string* error) override;
    void endLoadData(const ns::Value& page, const std::string& error) override;

private:
    ns::Value tempDic_;
};
