/*
 * Lays the guide's pictures side by side in a paging scroll view, puts a page indicator over them
 * and keeps the two in step. viewDidLoad builds all the views, and the later callbacks rely on
 * what it leaves in the members. The scroll view has this object as its delegate, so scrolling
 * ends in scrollViewDidScroll, which turns the offset into a page index. A tap on the button in
 * the last picture runs through hiddenBtnPressed and hiddenNewerPageAnimation to the application
 * delegate, which is asked for the login screen.
 */
#include "Classes/NewerShowPageViewController.h"

#include <cmath>

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Share_View/CustomUIPageControl.h"
#include "graphics/NamedImages.h"
#include "ui/ImageView.h"

namespace {
constexpr const char* kPagePictures[] = {"22_1_1.jpg", "23_1_1.jpg", "24_1_1.jpg"};
constexpr double kPageWidth = 320;
}  // namespace

void NewerShowPageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    int number = 0;
    // The number is raised before use, so the keys run from "1"; the loop that builds the pages
    // looks them up by the same text.
    for (const char* name : kPagePictures) showImageDic[std::to_string(++number)] = gfx::imageNamed(name);

    const double height = view()->bounds().height();
    const int pageCount = static_cast<int>(showImageDic.size());
    scrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, kPageWidth, height});
    scrollView_->pagingEnabled = true;
    scrollView_->setBackgroundColor(gfx::Color::clear());
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->bounces = false;
    scrollView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
    scrollView_->setContentSize({view()->bounds().width() * pageCount, height});
    for (int page = 1; page <= pageCount; ++page) {
        // The picture starts 20 above the view and is 20 taller, so its lower edge still meets the
        // view's: -20 + height + 20 = height. Page 3 starts at x = 640.
        auto picture = std::make_shared<ui::ImageView>(gfx::Rect{(page - 1) * kPageWidth, -20, kPageWidth, height + 20});
        picture->setImage(showImageDic[std::to_string(page)]);
        if (page == pageCount) {
            picture->setUserInteractionEnabled(true);
            hiddenButton_ = std::make_shared<ui::Button>(gfx::Rect{44, 372, 229, 37});
            // The handler captures a plain pointer, because a shared one would tie controller,
            // button and handler into a cycle that never frees them.
            hiddenButton_->addTarget([this](ui::Control&) { hiddenBtnPressed(); }, ui::ControlEventTouchUpInside,
                                     weak_from_this());
            picture->addSubview(hiddenButton_);
        }
        scrollView_->addSubview(picture);
    }
    view()->addSubview(scrollView_);

    myPageCT_ = std::make_shared<CustomUIPageControl>(gfx::Rect{0, 420, 320, 30});
    myPageCT_->setBackgroundColor(gfx::Color::clear());
    myPageCT_->setNumberOfPages(pageCount);
    myPageCT_->setCurrentPage(0);
    myPageCT_->setImagePageStateHighlighted(gfx::imageNamed("20_12.png"));
    myPageCT_->setImagePageStateNormal(gfx::imageNamed("20_11.png"));
    myPageCT_->setUserInteractionEnabled(false);
    view()->addSubview(myPageCT_);
}

void NewerShowPageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double x = scrollView.contentOffset().x, w = scrollView.bounds().width();
    // The page changes at the halfway point: 479 gives floor(0.997) + 1 = 1 and 480 gives
    // floor(1.0) + 1 = 2. At offset 0 the quotient is -0.5, which floor takes to -1 and so to page
    // 0; a bare cast would cut it to 0 and give page 1.
    myPageCT_->setCurrentPage(static_cast<int>(std::floor((x - w / 2) / w)) + 1);
}

void NewerShowPageViewController::hiddenBtnPressed() { hiddenNewerPageAnimation(); }

void NewerShowPageViewController::hiddenNewerPageAnimation() {
    if (auto app = HFPilot_2_0AppDelegate::shared()) app->LoginShow();
}
