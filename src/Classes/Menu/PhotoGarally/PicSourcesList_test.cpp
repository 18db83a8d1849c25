// The picture library's category page from the side menu and as the composer's picker, and its search, against
// the stand-in.
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"

#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/PhotoGarally/PicSearchViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/testing/ShellFixture.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "support/StandIn.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;

class PictureCategories : public ::testing::Test {
protected:
    // Declared before the shell, so it is up when the shell starts and is destroyed after it.
    hftest::StandIn standIn;
    shelltest::Shell shell;

    // The tiles in subview order, which the tests use as the category index. The pointers belong
    // to the scroll view, so a test asks again once getPicPlist has laid out a new list.
    std::vector<ui::Button*> tiles(PicSourcesListViewController& page) {
        std::vector<ui::Button*> out;
        for (const auto& view : page.piclistView()->subviews())
            if (auto* button = dynamic_cast<ui::Button*>(view.get())) out.push_back(button);
        return out;
    }
    // Waits out the push and the first fetch of the grid on top of the stack. The result is null
    // when another kind of screen is on top, so callers assert it before using it.
    std::shared_ptr<SDWebImageRootViewController> openedGrid(ui::NavigationController& stack) {
        t::advance(1);
        auto grid = std::dynamic_pointer_cast<SDWebImageRootViewController>(stack.topViewController());
        if (grid) t::waitFor([&] { return !grid->isFetching() && grid->images(); });
        t::advance(1);
        return grid;
    }
};

}  // namespace

TEST_F(PictureCategories, TheFirstRunShowsAndStoresTheThirtyCategoriesAndATileOpensItsPictures) {
    auto page = std::make_shared<PicSourcesListViewController>();
    page->setBCheckShowAccount(false);
    auto stack = std::make_shared<ui::NavigationController>(page);
    shell.window->setRootViewController(stack);
    t::settle();
    ASSERT_EQ(tiles(*page).size(), 30u) << "the categories and nothing else";
    // Columns are 99 apart from x 27 and rows 131 apart from y 20. Tile 29 is column 2 of row 9:
    // 27 + 2 × 99 = 225 and 20 + 9 × 131 = 1199.
    EXPECT_EQ(tiles(*page)[29]->frame(), gfx::Rect(225, 1199, 68, 68));
    EXPECT_EQ(page->piclistView()->contentSize(), (gfx::Size{320, 1380}));
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey("PicList"), PicSourcesListViewController::defaultPicList());
    EXPECT_TRUE(t::findByText(*tiles(*page)[16], "帅哥"));
    EXPECT_EQ(tiles(*page)[0]->imageForState(ui::ControlStateNormal), gfx::imageNamed("生活.png"));
    EXPECT_TRUE(t::findByText(*shell.window, "图片库分类"));

    // Tile 16 is in row 5, at y 20 + 5 × 131 = 675, below the first screenful, and a tap has to
    // land on a tile in sight.
    page->piclistView()->scrollRectToVisible(tiles(*page)[16]->frame(), false);
    t::settle();
    t::tap(*tiles(*page)[16]);
    auto grid = openedGrid(*stack);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(t::findByText(*shell.window, "帅哥"));
    EXPECT_TRUE(grid->images()->checkFromMeau) << "opened from the menu";
    EXPECT_EQ(grid->images()->tidStr, "16");

    // A stored list is shown as stored.
    stack->popToRootViewController(false);
    t::settle();
    ns::UserDefaults::standard().setObject(
        "PicList", ns::Value::array({ns::Value::array({ns::Value("风景"), ns::Value(15)}),
                                     ns::Value::array({ns::Value("萌宠"), ns::Value(8)}),
                                     ns::Value::array({ns::Value("美食"), ns::Value(3)}),
                                     ns::Value::array({ns::Value("文字"), ns::Value(14)})}));
    // The page is already loaded, so the new list has to be read explicitly. The old tiles must go
    // with it: 4 are expected, not 34.
    page->getPicPlist();
    ASSERT_EQ(tiles(*page).size(), 4u);
    // The fourth tile starts the second line: column 0 gives x 27 and row 1 gives y 20 + 131 =
    // 151.
    EXPECT_EQ(tiles(*page)[3]->frame(), gfx::Rect(27, 151, 68, 68));
    EXPECT_EQ(page->piclistView()->contentSize().height, 480);
}

TEST(PictureCategoryLayout, TheContentEndsBelowWhereAFurtherTileWouldGo) {
    // The height is the next tile's y plus 50: for 30 to 32 tiles that is row 10, 1330 + 50 =
    // 1380. With 8 tiles it would be 282 + 50 = 332, and 480 is used instead. Nine tiles give 413
    // + 50 = 463, so 480 is not a lower bound for every count.
    const std::pair<std::size_t, double> cases[] = {{30, 1380}, {31, 1380}, {32, 1380}, {8, 480}, {9, 463}, {0, 480}};
    for (const auto& [count, height] : cases) EXPECT_EQ(PicSourcesListViewController::contentHeight(count), height) << count;
}

TEST_F(PictureCategories, TheComposersLibraryChoiceOpensThePickerWhosePickGoesBackToTheComposer) {
    shelltest::Shell::useAccount(true);
    auto composer = std::make_shared<SentViewController>();
    auto composerStack = std::make_shared<ui::NavigationController>(composer);
    shell.window->setRootViewController(composerStack);
    t::settle();
    composer->PhotoButtonClick();
    t::settle();
    ASSERT_FALSE(t::visibleActionSheets().empty());
    const auto& sheet = *t::visibleActionSheets().back();
    EXPECT_EQ(sheet.buttonTitleAtIndex(1), "微博配图");
    ASSERT_TRUE(t::pressActionSheetButton("微博配图"));
    t::advance(1);
    // The picker comes in a navigation stack of its own: search, grid and viewer are pushed there,
    // while composerStack tells whether the picker is still open.
    auto pickerStack = std::dynamic_pointer_cast<ui::NavigationController>(composerStack->presentedViewController());
    ASSERT_TRUE(pickerStack);
    auto picker = std::dynamic_pointer_cast<SendPicSourcesViewController>(pickerStack->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isSendFrom());

    // The search from the picker keeps the picker's mode: ten keywords, and a typed one opens its pictures.
    picker->SearchViewShow();
    t::advance(1);
    auto search = std::dynamic_pointer_cast<PicSearchViewController>(pickerStack->topViewController());
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->isCheckMeauFrom());
    EXPECT_TRUE(t::findByText(*shell.window, "图片库搜索"));
    EXPECT_EQ(search->table()->numberOfRowsInSection(0), 10);
    search->searchBar()->setText("风景");
    // Setting the text starts no search, so the search bar's callback is called directly.
    search->searchBarSearchButtonClicked(*search->searchBar());
    auto found = openedGrid(*pickerStack);
    ASSERT_TRUE(found);
    // The search flag makes getMore send tidStr as the keyword instead of a category id. The menu
    // flag has to stay false, or a pick would post PicGotoSend instead of answering the waiting
    // composer.
    EXPECT_TRUE(found->images()->checkFromSearch);
    EXPECT_FALSE(found->images()->checkFromMeau);
    EXPECT_EQ(found->images()->tidStr, "风景");
    pickerStack->popToRootViewController(false);
    t::settle();

    t::tap(*tiles(*picker)[2]);
    auto grid = openedGrid(*pickerStack);
    ASSERT_TRUE(grid);
    ASSERT_GT(grid->images()->numberOfPhotos(), 0);
    EXPECT_FALSE(grid->images()->checkFromMeau);
    grid->didSelectThumbAtIndex(0);
    t::advance(1);
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(pickerStack->topViewController());
    ASSERT_TRUE(viewer);
    // Outside menu mode the data source posts RefreshPicture with the picture's address; the
    // composer takes it and the picker closes.
    viewer->getPicUrl();
    t::advance(1);
    EXPECT_FALSE(composerStack->presentedViewController()) << "the picker closed with the pick";
    // Entry 0 is the full picture's address; entry 1 would be the thumbnail's.
    EXPECT_EQ(composer->libraryUrl(), grid->images()->images_[0][0]);

    // The menu icon closes the picker without a pick.
    composer->PhotoButtonClick();
    t::settle();
    ASSERT_TRUE(t::pressActionSheetButton("微博配图"));
    t::advance(1);
    auto again = std::dynamic_pointer_cast<ui::NavigationController>(composerStack->presentedViewController());
    ASSERT_TRUE(again);
    // The cast to the base class is enough, because leftBarBtnTapped is virtual and the picker's
    // own override runs.
    std::static_pointer_cast<PicSourcesListViewController>(again->topViewController())->leftBarBtnTapped();
    t::advance(1);
    EXPECT_FALSE(composerStack->presentedViewController());
}
