#pragma once

#include <memory>
#include <string>

#include "Share_View/UrlAnalysisScreen.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

class sinaWeibo20;

// A short address's visitors counted by one property (region or referring page): a header row, then one row per
// entry of the reply, the property on the left and the clicks on the right.
class UrlStatisticsListViewController : public UrlAnalysisScreen,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    void setURL(std::string url) { URL_ = std::move(url); }
    const std::string& URL() const { return URL_; }

    // The header row, then the dictionaries of the reply's list under `key` (nothing else of it).
    static ns::Value rowsOf(const ns::Value& reply, const char* key, const ns::Value& header);
    // The background of a row: the header's blue, then light grey on odd rows and white on even ones.
    static gfx::Color rowColour(int row);

    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(tempArray_.size()); }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    const std::shared_ptr<ui::TableView>& table() const { return table_; }

protected:
    struct Kind {
        const char* title;
        const char* key;       // the reply's list
        const char* property;  // each entry's property
        const char* caption;   // the header's left column
        ns::Value (sinaWeibo20::*request)(const std::string&);
    };
    explicit UrlStatisticsListViewController(Kind kind) : kind_(kind) {}
    void viewDidLoad() override;
    void viewDidUnload() override;
    // The left column of an entry.
    virtual std::string propertyText(const ns::Value& entry) const;
    const Kind& kind() const { return kind_; }

private:
    void getLocations();

    Kind kind_;
    std::string URL_;
    // The header and the entries once the reply came (empty before); kept while the view is let go.
    ns::Value tempArray_ = ns::Value::array();
    std::shared_ptr<ui::TableView> table_;
};

// "地域来源分析": the regions of the visitors.
class UrlLocationsViewController : public UrlStatisticsListViewController {
public:
    UrlLocationsViewController();
};

// "来源数据分析": the pages that referred the visitors; a page the service does not know shows "未知".
class UrlRefererViewController : public UrlStatisticsListViewController {
public:
    UrlRefererViewController();

protected:
    std::string propertyText(const ns::Value& entry) const override;
};
