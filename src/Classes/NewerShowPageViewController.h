#pragma once

#include <map>
#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

class CustomUIPageControl;

// The first-use guide: three full-screen pictures swiped through with a page indicator; a hot area on the last
// picture closes it and shows the welcome screen. Nothing in the program opens it.
class NewerShowPageViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    NewerShowPageViewController() = default;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void hiddenBtnPressed();
    void hiddenNewerPageAnimation();
    void jumpview() {}

    // The page pictures by page number as text ("1" to "3").
    std::map<std::string, gfx::Image::Ptr> showImageDic;
    const std::shared_ptr<CustomUIPageControl>& myPageCT() const { return myPageCT_; }
    const std::shared_ptr<ui::ScrollView>& pages() const { return scrollView_; }
    const std::shared_ptr<ui::Button>& hiddenButton() const { return hiddenButton_; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<CustomUIPageControl> myPageCT_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Button> hiddenButton_;
};
