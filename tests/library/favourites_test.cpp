// A library item on its own page and the favourite items, as a person uses them against the stand-in: stepping
// through the opener's rows and past them into the next page, the favourite button and the server's answer, the
// posting actions' checks, the picture in the photo viewer, the page let go under it coming back on the same item,
// and the favourites list with its item pages.
#include <gtest/gtest.h>

#include "library/LibraryFixture.h"

#include <string>

#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/MyFavSourcesListViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "kits/NotificationBar.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/testing/KeptBytes.h"

using namespace librarytest;

namespace {

// Opens item pages directly, without going through the category list, so that each test decides
// which rows the page holds and where it starts.
struct LibraryItemPage : Library {
    // The first items of library category 32, straight from the server.
    ns::Value items(int count) {
        // The request asks for page 1 of 20 rows, so count can be 20 at most. EXPECT_GE records a
        // shortage but does not stop the function.
        std::string error;
        ns::Value rows = Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("1850000001", "32", "1", "20", 1,
                                                                                   &error);
        EXPECT_GE(static_cast<int>(rows.size()), count) << error;
        ns::Value out = ns::Value::array();
        for (int i = 0; i < count; ++i) out.append(rows[static_cast<std::size_t>(i)]);
        return out;
    }

    // Rows, item, index and category are all set before the push, so the view finds them when it
    // loads. The page holds the rows through a shared pointer made here; a test that wants to see
    // rows added by paging reads detail->rows(), not the value it passed in.
    std::shared_ptr<SourcesInformationDetialViewController> openItem(const ns::Value& rows, int index) {
        auto detail = std::make_shared<SourcesInformationDetialViewController>();
        auto shared = std::make_shared<ns::Value>(rows);
        detail->setSourcesArray(shared);
        detail->setSourcesDetailDic(rows[static_cast<std::size_t>(index)]);
        detail->setIndex(index);
        detail->setSourceType(32);
        stack().pushViewController(detail, false);
        t::settle();
        return detail;
    }

    // The first of the rows with a picture; as many as the rows when none has.
    static int firstWithPicture(const ns::Value& rows) {
        // With pictures missing from rows 0 and 1 and present in row 2 the loop stops at 2. A
        // result equal to rows.size() means none was found, which callers rule out before
        // indexing.
        int index = 0;
        while (index < static_cast<int>(rows.size()) && !LibraryItem::pictureAddress(rows[static_cast<std::size_t>(index)]))
            ++index;
        return index;
    }

    std::string shownText(SourcesInformationDetialViewController& detail) {
        return detail.contentTextView() ? detail.contentTextView()->text() : "";
    }

    // The notification bar's text once the request it reports has ended, as the window shows it.
    std::string favouriteOutcome() {
        // The two titles left out are those shown while a request is running, so the wait ends on
        // a result. If several bars have ended, the last one found wins. A title that is set but
        // not drawn gets the "(hidden) " prefix, which makes the caller's comparison fail. The
        // three seconds at the end give the bar time to go before another outcome is read.
        std::string title;
        t::waitFor([&] {
            for (auto* bar : t::findAll<kit::NotificationBar>(*shell->window))
                if (bar->title() != "正在收藏..." && bar->title() != "正在取消收藏...") title = bar->title();
            return !title.empty();
        });
        if (!t::isDrawn(*shell->window, title)) title = "(hidden) " + title;
        t::advance(3);
        return title;
    }
};

}  // namespace

// Direction 0 steps back and 1 steps forward. The three rows carry no trailing "更多" string, so
// index 2 is a real end and a further step alerts instead of loading.
TEST_F(LibraryItemPage, ArrowsAndSwipesStepThroughTheRowsAndStopAtBothEnds) {
    auto detail = openItem(items(3), 0);
    const ns::Value rows = *detail->rows();
    EXPECT_EQ(shownText(*detail), rows[0]["content"].stringValue());

    detail->ChangePageButton(0);
    EXPECT_EQ(nextAlert(), "已经是第一页");
    EXPECT_EQ(detail->currentIndex(), 0);

    detail->ChangePageButton(1);
    EXPECT_EQ(detail->currentIndex(), 1);
    EXPECT_EQ(shownText(*detail), rows[1]["content"].stringValue());
    t::drag(*detail->view(), -120, 0);
    t::settle();
    EXPECT_EQ(detail->currentIndex(), 2) << "a swipe to the left goes on";
    t::drag(*detail->view(), 0, 120);
    t::settle();
    EXPECT_EQ(detail->currentIndex(), 2) << "swipes up and down do nothing";

    detail->ChangePageButton(1);
    EXPECT_EQ(nextAlert(), "到达最后一页") << "rows without the more row end here";
    EXPECT_EQ(detail->currentIndex(), 2);
    EXPECT_EQ(detail->rows()->size(), 3u);

    // The picture button carries the address as its title; for an item without a picture the
    // expected title is the empty string.
    EXPECT_EQ(detail->showImageButton().titleLabel().text(), LibraryItem::pictureAddress(rows[2]).value_or(""));
}

TEST_F(LibraryItemPage, TestStepsForwardEveryFifthOfASecondUntilTheLastItem) {
    auto detail = openItem(items(3), 0);
    detail->page();
    EXPECT_EQ(detail->currentIndex(), 1) << "page is one step forward";
    detail->Test();
    t::advance(0.19);
    EXPECT_EQ(detail->currentIndex(), 1);
    t::advance(0.01);
    EXPECT_EQ(detail->currentIndex(), 2);
    t::advance(0.2);
    EXPECT_EQ(nextAlert(), "到达最后一页");
    EXPECT_EQ(detail->currentIndex(), 2);
    t::advance(0.2);
    EXPECT_EQ(nextAlert(), "到达最后一页") << "the timer goes on";
}

// The page shows a thumbnail while the button's title holds the address of the full picture, and
// it is that address the viewer must receive.
TEST_F(LibraryItemPage, AnItemsPictureOpensInThePhotoViewer) {
    const ns::Value rows = items(20);
    const int withPicture = firstWithPicture(rows);
    ASSERT_LT(withPicture, 20);
    OverallData::sharedOverallData()->getSetInfon();  // pictures always, as the settings say by default
    auto detail = openItem(rows, withPicture);
    // A width of 260 is taken as the sign that the picture has been laid out; the image checks
    // below would be too early before that.
    ASSERT_TRUE(t::waitFor([&] { return detail->PhotoImage().frame().width() == 260; }));
    t::settle();
    const std::string address = detail->showImageButton().titleLabel().text();
    EXPECT_EQ(address, LibraryItem::pictureAddress(rows[static_cast<std::size_t>(withPicture)]));
    ASSERT_TRUE(detail->PhotoImage().image());
    // An image being present is not enough, because the placeholder would satisfy that too.
    EXPECT_NE(detail->PhotoImage().image(), OVerallimage::sharedOVerallimage().sd_logImage()) << "the thumbnail came";
    t::tap(detail->showImageButton());
    t::settle();
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(stack().topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), address);
}

TEST_F(LibraryItemPage, AnItemsThumbnailReachesTheDecoderAsTheBytesTheCacheKeeps) {
    const ns::Value rows = items(20);
    const int withPicture = firstWithPicture(rows);
    ASSERT_LT(withPicture, 20);
    OverallData::sharedOverallData()->getSetInfon();
    const auto thumbnail = LibraryItem::thumbnailAddress(rows[static_cast<std::size_t>(withPicture)]);
    ASSERT_TRUE(thumbnail);
    // Created before the page opens, so that it is in place when the thumbnail is decoded. The
    // assertion on kept() stops the test early if there are no cached bytes to compare with.
    const t::KeptBytesAtDecode kept(*thumbnail);
    ASSERT_TRUE(kept.kept());
    auto detail = openItem(rows, withPicture);
    ASSERT_TRUE(t::waitFor([&] { return detail->PhotoImage().frame().width() == 260; }));
    EXPECT_TRUE(kept.reachedTheDecoder());
}

// The page is opened on a neighbour and then stepped to the item with the picture, so the index it
// was opened with differs from the current one. A page that rebuilt itself from its opening index
// would show the wrong item.
TEST_F(LibraryItemPage, APageLetGoUnderThePhotoViewerComesBackOnTheItemSteppedTo) {
    const ns::Value rows = items(20);
    int withPicture = 0;
    while (withPicture < 20 && !LibraryItem::pictureAddress(rows[static_cast<std::size_t>(withPicture)])) ++withPicture;
    ASSERT_LT(withPicture, 20);
    // Picks a neighbour that exists: a picture at 0 starts from 1 and steps back, a picture at 4
    // starts from 3 and steps forward.
    const int from = withPicture == 0 ? 1 : withPicture - 1;
    auto detail = openItem(rows, from);
    detail->ChangePageButton(withPicture > from ? 1 : 0);
    ASSERT_EQ(detail->currentIndex(), withPicture);
    t::tap(detail->showImageButton());
    t::advance(1.0);
    ASSERT_TRUE(std::dynamic_pointer_cast<EGOPhotoViewController>(stack().topViewController()));
    // The viewer covers the page at this point, so its view can be released. The assertion that
    // follows matters: with the view still loaded, the checks after the pop would prove nothing
    // about rebuilding.
    ui::Application::shared().receiveMemoryWarning();
    ASSERT_FALSE(detail->isViewLoaded());
    stack().popViewController(false);
    t::advance(1.0);
    const ns::Value& item = rows[static_cast<std::size_t>(withPicture)];
    EXPECT_EQ(shownText(*detail), item["content"].stringValue());
    EXPECT_EQ(detail->showImageButton().titleLabel().text(), LibraryItem::pictureAddress(item));
}

TEST_F(LibraryItemPage, AStepPastTheLastLoadedItemLoadsTheNextPageIntoTheOpenersRows) {
    ns::Value rows = items(20);
    // The string "更多" as last row marks that more can be loaded. Twenty items and the marker make
    // 21 rows, with the last item at index 19.
    rows.append(ns::Value("更多"));
    auto detail = openItem(rows, 19);
    detail->ChangePageButton(1);
    // More than 21 rows means the second page has arrived. Its first item takes the marker's place
    // at index 20, which is why the step from 19 ends on 20.
    ASSERT_TRUE(t::waitFor([&] { return detail->rows()->size() > 21; }));
    t::settle();
    EXPECT_EQ(detail->currentIndex(), 20);
    EXPECT_TRUE((*detail->rows())[19].isDictionary());
    EXPECT_EQ(shownText(*detail), (*detail->rows())[20]["content"].stringValue());
}

TEST_F(LibraryItemPage, TheFavouriteButtonSaysWhatTheServerAnswered) {
    ns::Value rows = items(1);
    // The second row is the first with another cid, so the refusal can come from nothing but the
    // id.
    ns::Value unknown = rows[0];
    unknown.set("cid", ns::Value("999999"));
    rows.append(unknown);
    auto detail = openItem(rows, 0);
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    detail->favBtnPressed();
    EXPECT_EQ(favouriteOutcome(), "收藏成功");
    // The button acts on the current item, so the page has to step to the unknown one before the
    // second press.
    detail->ChangePageButton(1);
    detail->favBtnPressed();
    EXPECT_EQ(favouriteOutcome(), "收藏失败") << "the server refused an item it does not know";
}

// The checks are taken away one at a time: first everything is in place and the timing panel
// opens, then the product login is switched off, then the used account is cleared. The order
// matters, since each message is expected with the earlier conditions already changed.
TEST_F(LibraryItemPage, PostingActionsAskForTheAccountsTheyNeed) {
    auto detail = openItem(items(2), 0);
    detail->SentTime();
    ASSERT_TRUE(detail->poster()->timechooseViewController());
    EXPECT_TRUE(detail->poster()->timechooseViewController()->view()->superview()) << "the timing panel";
    // Button 1 closes the panel without choosing a time.
    detail->poster()->timechooseViewController()->PickerBtnClicked(1);
    t::settle();

    auto data = OverallData::sharedOverallData();
    data->setBCheckHFAccount(false);
    detail->SentTime();
    EXPECT_EQ(nextAlert(), "微博登录不支持定时功能，请登录HF账号！");
    // Without a used account, setting the interval answers with an alert, while posting at once
    // brings up the login overlay.
    data->setUsedUser(ns::Value());
    detail->SetTimeInterval();
    EXPECT_EQ(nextAlert(), "请登录鹤帆账号！");
    detail->SentImmediately();
    t::settle();
    ASSERT_TRUE(shell->app->loginNavigat) << "the login overlay";
    EXPECT_EQ(shell->app->loginNavigat->view()->superview().get(), shell->window.get());
}

TEST_F(LibraryItemPage, TheFavouritesListOpensItsItemsWhichStepIntoTheNextPageOfFavourites) {
    const ns::Value favourites = items(20);
    std::vector<std::string> cids;
    for (const auto& item : favourites.items()) cids.push_back(item["cid"].stringValue());
    auto done = std::make_shared<int>(0);
    // Counts failures as well as successes, so a refused save cannot leave the waits hanging until
    // they time out. Such a save would show up later as a wrong number of rows.
    struct Counter : kit::FormDataRequestDelegate {
        std::shared_ptr<int> done;
        void requestFinished(kit::FormDataRequest&) override { ++*done; }
        void requestFailed(kit::FormDataRequest&) override { ++*done; }
    };
    auto counter = std::make_shared<Counter>();
    counter->done = done;
    for (const auto& cid : cids) Service::saveFavoriteContent_Tager_ErrorMsg(cid, counter, nullptr);
    // One more from another category, so a second page follows the first twenty.
    std::string error;
    const ns::Value other =
        Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg("1850000001", "1", "1", "20", 1, &error);
    ASSERT_FALSE(other.empty()) << error;
    // The first twenty saves run without waiting for each other. All must have ended before the
    // extra one is sent, so that it is the last to be saved.
    ASSERT_TRUE(t::waitFor([&] { return *done == 20; }));
    Service::saveFavoriteContent_Tager_ErrorMsg(other[0]["cid"].stringValue(), counter, nullptr);
    ASSERT_TRUE(t::waitFor([&] { return *done == 21; }));

    page->myLibraryBtnPressed();
    t::advance(1);
    auto list = std::dynamic_pointer_cast<MyFavSourcesListViewController>(stack().topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(t::waitFor([&] { return !list->sourceArray().empty(); }));
    t::settle();
    // Twenty favourites and the "更多" row; the twenty-first favourite is still on the server.
    ASSERT_EQ(list->sourceArray().size(), 21u);
    EXPECT_EQ(list->sourceArray()[20].stringValue(), "更多");

    // Row 19 is the last loaded item, so a single step forward from it crosses into the next page.
    list->tableView_didSelectRowAtIndexPath(*list->table(), {0, 19});
    t::advance(1);
    auto detail = std::dynamic_pointer_cast<MyFavContentDetailViewController>(stack().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->navigationItem().rightBarButtonItem()) << "no favourite button on a favourite";
    EXPECT_EQ(detail->currentIndex(), 19);
    detail->ChangePageButton(1);
    // The size alone cannot show that the page came: it is 21 before, with the marker, and 21
    // after, with the marker replaced by one item. The type of row 20 tells the two apart.
    ASSERT_TRUE(t::waitFor([&] { return list->sourceArray().size() == 21u && list->sourceArray()[20].isDictionary(); }));
    t::settle();
    EXPECT_EQ(detail->currentIndex(), 20);
    EXPECT_EQ(shownText(*detail), list->sourceArray()[20]["content"].stringValue());

    // The second page was short and left no marker, so this step has nothing to load.
    detail->ChangePageButton(1);
    EXPECT_EQ(nextAlert(), "到达最后一页");
    EXPECT_EQ(detail->currentIndex(), 20);

    // On a favourite's page the same method removes the item from the favourites instead of adding
    // it.
    detail->favBtnPressed();
    EXPECT_EQ(favouriteOutcome(), "取消收藏成功");
    EXPECT_EQ(list->sourceArray().size(), 21u) << "the item stays in the list";
    // The refusal has HTTP status 200 and is told by the error field in the body, so the page must
    // look there and not just at the status.
    standIn.script("product_api_host", R"({"path": "/member.php", "status": 200,
        "body": "{\"error\":true,\"msg\":\"不在收藏里\"}"})");
    detail->favBtnPressed();
    EXPECT_EQ(favouriteOutcome(), "取消收藏失败") << "a refused removal says so";

    detail->cancelButtonClick();
    t::advance(1);
    EXPECT_EQ(list->table()->numberOfRowsInSection(0), 21) << "the rows the item page loaded are in the list";
}
