#pragma once

#include "Classes/Menu/SourcesInformation/SearchSouresViewcontroller.h"

// Keyword search over the whole picture library: the user's keyword or one of ten hot keywords opens the server's
// pictures of it in the thumbnail grid, handing a pick over as the page that opened the search does.
class PicSearchViewController : public SearchSouresViewcontroller {
public:
    static const std::vector<std::string>& picHotKeys();

    void setCheckMeauFrom(bool menu) { checkMeauFrom = menu; }
    bool isCheckMeauFrom() const { return checkMeauFrom; }
    void getSearchInfo(const std::string& keyword) override;

protected:
    const std::vector<std::string>& keywords() const override { return picHotKeys(); }
    std::string searchTitle() const override { return "图片库搜索"; }

private:
    bool checkMeauFrom = false;
};
