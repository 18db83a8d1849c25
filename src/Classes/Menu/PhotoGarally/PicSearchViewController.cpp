/*
 * Opens the thumbnail grid on a keyword, which travels in setTidStr, where the category list puts
 * an id; setSearchFrom(true) goes with it. checkMeauFrom is passed on unchanged, so the grid keeps
 * the mode of the search page.
 */
#include "Classes/Menu/PhotoGarally/PicSearchViewController.h"

#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "ui/NavigationController.h"

const std::vector<std::string>& PicSearchViewController::picHotKeys() {
    static const std::vector<std::string> keys{"美女", "帅哥", "笑容", "搞笑", "萌宠",
                                               "旅行", "创意", "时尚", "家具", "童真"};
    return keys;
}

void PicSearchViewController::getSearchInfo(const std::string& keyword) {
    auto grid = std::make_shared<SDWebImageRootViewController>();
    grid->setSearchFrom(true);
    grid->setMeauFrom(checkMeauFrom);
    grid->setTidStr(keyword);
    if (auto* navigation = navigationController()) navigation->pushViewController(grid, true);
}
