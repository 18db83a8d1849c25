// The content library as a person uses it against the stand-in: the category page, a category's pages, search,
// posting an item at once, timed and at an interval, and the edit-and-send screen, which keeps what the person wrote
// and dropped when its view is let go under a covering screen.
#include <gtest/gtest.h>

#include "composer/ComposerFixture.h"
#include "library/LibraryFixture.h"

#include <string>

#include "Classes/Menu/HomePageVC/SourcesListViewController.h"
#include "Classes/Menu/Sent/friendWithsentViewcontroller.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/SearchSouresViewcontroller.h"
#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInfoListViewController.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationViewController.h"
#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "foundation/Clock.h"
#include "foundation/Json.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

using namespace librarytest;

// The 22 tiles are the 21 menu entries and the "添加" tile at the end, which has tag -4 and is not
// stored. The menu's key is the account name followed by "sourceMenu", and an entry is a pair of
// name and category number. The first is category 32, which is what openCategory(0) opens in the
// tests that keep the default menu.
TEST_F(Library, TheCategoryPageShowsTheDefaultMenuAndStoresItForTheAccount) {
    ASSERT_EQ(tiles().size(), 22u);
    EXPECT_EQ(tiles().back()->tag(), -4);
    EXPECT_TRUE(t::findByText(*tiles().back(), "添加"));
    EXPECT_EQ(page->grid()->contentSize().height, 1097);
    EXPECT_EQ(tiles()[4]->frame(), gfx::Rect(126, 151, 68, 103));
    const ns::Value stored = ns::UserDefaults::standard().objectForKey("1850000001sourceMenu");
    ASSERT_EQ(stored.size(), 21u);
    EXPECT_EQ(stored[0], ns::Value::array({ns::Value("节日精选"), ns::Value(32)}));
    EXPECT_EQ(page->navigationItem().rightBarButtonItem()->title(), "搜索");
}

// The category number is stored here as the string "23", while the default menu stores numbers;
// opening the tile must still give the integer 23.
TEST_F(Library, AStoredMenuIsShownAsStoredAndAnEmptyOneKeepsWhatIsShown) {
    ns::UserDefaults::standard().setObject(
        "1850000001sourceMenu", ns::Value::array({ns::Value::array({ns::Value("萌宠动物"), ns::Value("23")})}));
    page->changeAccountShow();
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_TRUE(t::findByText(*tiles()[0], "萌宠动物"));
    EXPECT_EQ(page->grid()->contentSize().height, 480);
    // An empty stored array does not clear the grid: the one category and the "添加" tile stay, so
    // the count remains 2.
    ns::UserDefaults::standard().setObject("1850000001sourceMenu", ns::Value::array());
    page->changeAccountShow();
    EXPECT_EQ(tiles().size(), 2u);
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->sourceType(), 23);
}

TEST_F(Library, ChangeAccountReloadsTheMenuAndTheButtonsButLeavesTheTitle) {
    ns::UserDefaults::standard().setObject(
        "1850000001sourceMenu", ns::Value::array({ns::Value::array({ns::Value("萌宠动物"), ns::Value(23)})}));
    // Removed on purpose, so that finding a button afterwards proves changeAccount puts it back.
    page->navigationItem().setRightBarButtonItem(nullptr);
    page->changeAccount();
    EXPECT_EQ(tiles().size(), 2u);
    ASSERT_NE(page->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(page->navigationItem().rightBarButtonItem()->title(), "搜索");

    // Without an account: the default menu's key, no account button, and no right button while the product
    // account is logged in, "登录" when it is not.
    const std::optional<std::string> shownName = page->userName();
    // Clears the used account while the product login still stands, then drops that login as well.
    // The first state gives no right button and the second gives the login one, so swapping the
    // two steps would test something else. The name read before must survive both the reload and
    // the missing account.
    OverallData::sharedOverallData()->setUsedUser(ns::Value());
    page->changeAccount();
    EXPECT_EQ(tiles().size(), 22u);
    EXPECT_TRUE(ns::UserDefaults::standard().objectForKey("DefaultsourceMenu").isArray());
    EXPECT_EQ(page->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(page->userName(), shownName);
    OverallData::sharedOverallData()->setBCheckHFAccount(false);
    page->changeAccount();
    ASSERT_NE(page->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_TRUE(t::findByText(*page->navigationItem().rightBarButtonItem()->customView(), "登录"));
}

// The first page is 20 items and the "更多" row, 21 in all. The second brings five items and
// replaces that row: 20 + 5 = 25. The check on row 24 excludes four items followed by another
// marker, which would also make 25.
TEST_F(Library, ACategoryLoadsPagesOfTwentyWithTheMoreRow) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "节日精选");
    ASSERT_EQ(list->sourceArray().size(), 21u);
    EXPECT_EQ(list->sourceArray()[20].stringValue(), "更多");
    EXPECT_EQ(list->sourceArray()[0]["content"].stringValue(), "新春快乐，万事如意，阖家幸福！");
    // Brings the last row on screen before it is selected through the delegate method.
    list->table()->scrollToRowAtIndexPath({0, 20}, ui::TableViewScrollPosition::Bottom, false);
    t::settle();
    list->tableView_didSelectRowAtIndexPath(*list->table(), {0, 20});
    ASSERT_TRUE(t::waitFor([&] { return list->sourceArray().size() == 25u; }));
    EXPECT_FALSE(list->sourceArray()[24].isString());
    EXPECT_TRUE(t::visibleAlerts().empty());
}

// The strip does not exist until beginLoadTypeData is called. Loading it also makes the server's
// first category the current one, whatever category the list was opened with.
TEST_F(Library, TheCategoryTabsListTheServersCategoriesAndAPressedTabListsItsOwn) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->typeStrip()) << "nothing shows the strip by itself";
    list->beginLoadTypeData();
    ASSERT_TRUE(t::waitFor([&] { return list->typeStrip() && !list->typeStrip()->subviews().empty(); }));
    t::settle();
    const auto categories = Service::getTypeList(1);
    const auto tabs = list->typeStrip()->subviews();
    ASSERT_EQ(tabs.size(), categories.size());
    // Each tab takes 80 points. The third starts at 2 * 80 + 5 = 165 and is 70 wide, which leaves
    // 5 points on either side.
    EXPECT_EQ(list->typeStrip()->contentSize(), gfx::Size(80.0 * static_cast<double>(tabs.size()), 44));
    auto* first = dynamic_cast<ui::Button*>(tabs[0].get());
    auto* third = dynamic_cast<ui::Button*>(tabs[2].get());
    ASSERT_TRUE(first && third);
    EXPECT_EQ(third->frame(), gfx::Rect(165, 8, 70, 30));
    EXPECT_EQ(first->titleLabel().text(), categories[0]["name"].stringValue());
    EXPECT_EQ(first->alpha(), 1.0) << "the first category is current";
    EXPECT_EQ(list->sourceType(), categories[0]["tid"].intValue());
    // Lets the work in progress end before another tab is pressed, so that the rows awaited below
    // belong to that press.
    ASSERT_TRUE(t::waitForWorkers());

    t::tap(*third);
    EXPECT_EQ(first->alpha(), 0.5);
    EXPECT_EQ(first->titleColorForState(ui::ControlStateNormal), gfx::Color::black());
    EXPECT_EQ(third->alpha(), 1.0);
    EXPECT_EQ(third->titleColorForState(ui::ControlStateNormal), gfx::Color::white());
    EXPECT_EQ(list->sourceType(), categories[2]["tid"].intValue());
    std::string error;
    const ns::Value expected = Service::getNewContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
        "1850000001", std::to_string(list->sourceType()), "1", "20", 1, &error);
    ASSERT_FALSE(expected.empty()) << error;
    // Rows of the previous category may still be in the list, so a non-empty array is not enough;
    // the first row has to equal the first one the server gives for the pressed category.
    ASSERT_TRUE(t::waitFor([&] {
        return !list->sourceArray().empty() && list->sourceArray()[0] == expected[0];
    }));
}

// The copy is saved under the category number, "32", and that name is how the list finds it. It
// holds 20 rows, a full page, so the "更多" row follows and the list has 21.
TEST_F(Library, AnOfflineCopyIsTheFirstPage) {
    ns::Value copy = ns::Value::array();
    for (int i = 0; i < 20; ++i)
        copy.append(ns::Value::dictionary({{"cid", ns::Value(std::to_string(9000 + i))},
                                           {"content", ns::Value("离线" + std::to_string(i))}}));
    ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveData_fileName(copy, "32"));
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->sourceArray().size(), 21u);
    EXPECT_EQ(list->sourceArray()[0]["content"].stringValue(), "离线0");
    list->tableView_didSelectRowAtIndexPath(*list->table(), {0, 20});
    // Page 2 comes from the server.
    ASSERT_TRUE(t::waitFor([&] { return list->sourceArray().size() == 25u; }));
    // Row 20 is the first of page 2. Without "离线" in its text it cannot have come from the saved
    // copy.
    EXPECT_EQ(list->sourceArray()[20]["content"].stringValue().find("离线"), std::string::npos);
}

// The first page loads normally, and the connection is dropped from then on. The failed load takes
// the "更多" row away, so 21 rows become 20 and the items already loaded stay.
TEST_F(Library, APageThatCannotBeHadSaysSoAndTheListEndsWithWhatItHas) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->sourceArray().size(), 21u);
    standIn.script("product_api_host", R"({"path": "/api/index.php", "count": 5, "drop": true})");
    list->tableView_didSelectRowAtIndexPath(*list->table(), {0, 20});
    EXPECT_EQ(nextAlert(), "网络异常");
    EXPECT_TRUE(t::waitFor([&] { return list->sourceArray().size() == 20u; }));
    t::settle();
    auto* panel = t::findByText(*shell->window, "获取新信息");
    // Either state will do: the panel may have been removed or may still be in the window but not
    // shown.
    EXPECT_TRUE(!panel || !t::isShown(*panel)) << "the progress panel goes";
}

TEST_F(Library, SearchByAHotKeywordOpensItsResults) {
    t::tap(*page->navigationItem().rightBarButtonItem()->customView());
    t::advance(1.0);
    auto search = std::dynamic_pointer_cast<SearchSouresViewcontroller>(stack().topViewController());
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->table()->numberOfRowsInSection(0), 10);
    // Row 3 of the ten hot keywords is "旅行", which the results page must then carry as its
    // keyword.
    search->tableView_didSelectRowAtIndexPath(*search->table(), {0, 3});
    t::advance(1.0);
    auto list = std::dynamic_pointer_cast<SourcesInformationViewController>(stack().topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->bCheck());
    EXPECT_EQ(list->keyWordStr(), "旅行");
    ASSERT_TRUE(t::waitFor([&] { return !list->sourceArray().empty(); }));
    for (const auto& item : list->sourceArray().items()) {
        // The "更多" row is a string without content, so it is left out of the keyword check.
        if (item.isDictionary()) {
            EXPECT_NE(item["content"].stringValue().find("旅行"), std::string::npos);
        }
    }

    // Goes back to the search page, which has to be on top again before the next search is started
    // from it.
    list->cancelButtonClick();
    t::advance(1.0);
    search->searchBar()->setText("没有这样的词");
    search->searchBarSearchButtonClicked(*search->searchBar());
    t::advance(1.0);
    // Here the alert has a text of its own for an empty result. When the answer's message is just
    // "success", as in the scripted one below, the page shows its fallback "没有找到数据" instead of
    // that word.
    EXPECT_EQ(nextAlert(), "没有更多信息");
    auto results = std::dynamic_pointer_cast<SourcesInformationViewController>(stack().topViewController());
    ASSERT_NE(results, nullptr);
    results->cancelButtonClick();
    t::advance(1.0);

    // A server that finds nothing and says no more than "success".
    standIn.script("product_api_host", R"({"path": "/api/index.php", "status": 200,
        "body": "{\"error\":false,\"msg\":\"success\",\"data\":[]}"})");
    search->searchBar()->setText("也没有");
    search->searchBarSearchButtonClicked(*search->searchBar());
    t::advance(1.0);
    EXPECT_EQ(nextAlert(), "没有找到数据");
}

TEST_F(Library, PostingAnItemAtOnceToSina) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    // Cleared after the list has loaded, so the count covers what the tap sends and nothing from
    // before.
    standIn.clearLog();
    auto* now = rowButton(*list, 0, 1003);
    ASSERT_NE(now, nullptr);
    t::tap(*now);
    EXPECT_EQ(nextAlert(), "发送成功！");
    // upload.json is the request for a post with a picture; a text alone goes to update.json.
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/upload.json"), 1);
    // The same text again: the service refuses it.
    t::tap(*rowButton(*list, 0, 1003));
    EXPECT_EQ(nextAlert(), "相同微博只能发送一次");
}

// An interval of 90 minutes is 5400 s. The first proposal is now + 5400, the person adds 600 s,
// and after the post is accepted the stored date is the chosen time + 5400. The next item's picker
// starts from that stored date, so posts stay one interval apart even when a proposal was changed
// by hand.
TEST_F(Library, TimedPostsAreProposedOneIntervalApart) {
    auto data = OverallData::sharedOverallData();
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    // The interval: 1 h 30 min.
    t::tap(*list->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(list->timeIntervalView()->view()->superview());
    list->timeIntervalView()->timingPicker().setCountDownDuration(90 * 60);
    // Button 2 confirms and button 1 cancels, on this panel as on the time chooser.
    list->timeIntervalView()->PickerBtnClicked(2);
    EXPECT_EQ(data->timeInterval(), 90);
    EXPECT_FALSE(list->timeIntervalView()->view()->superview());

    const double start = ns::Clock::now();
    t::tap(*rowButton(*list, 1, 1002));
    auto& picker = list->timechooseViewController()->timingPicker();
    // The proposal is computed from the clock at the tap, slightly later than start, hence the 5 s
    // tolerance. The later comparisons derive from the picker's own date and can be exact.
    EXPECT_NEAR(picker.date(), start + 90 * 60, 5);
    const double chosen = picker.date() + 600;  // the person moves it on ten minutes
    picker.setDate(chosen);
    standIn.clearLog();
    list->timechooseViewController()->PickerBtnClicked(2);
    EXPECT_EQ(nextAlert(), "定时提交成功");
    ASSERT_TRUE(data->sentDate());
    // The stored date moves when the server has accepted the post; a refused one leaves it at the
    // proposal.
    EXPECT_DOUBLE_EQ(*data->sentDate(), chosen + 90 * 60);

    t::tap(*rowButton(*list, 2, 1002));
    EXPECT_DOUBLE_EQ(list->timechooseViewController()->timingPicker().date(), chosen + 90 * 60);
    list->timechooseViewController()->PickerBtnClicked(1);
    EXPECT_FALSE(list->timechooseViewController()->view()->superview());
}

TEST_F(Library, TheEditScreenOpensWithTheItem) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    t::tap(*rowButton(*list, 0, 1001));
    t::advance(1.0);
    // The editor is presented over the stack in a navigation controller of its own, so
    // stack().topViewController() would not find it.
    auto* presented = dynamic_cast<ui::NavigationController*>(stack().presentedViewController().get());
    ASSERT_NE(presented, nullptr);
    auto editor = std::dynamic_pointer_cast<SourcesEditSentViewController>(presented->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->textView()->text(), "新春快乐，万事如意，阖家幸福！");
    ASSERT_TRUE(editor->libraryUrl());
    EXPECT_NE(editor->libraryUrl()->find("/attachment/weibo/"), std::string::npos);
    // "NOTIME" is the value of an item with no posting time chosen.
    EXPECT_EQ(editor->SourcesEditDic()["sendtime"].stringValue(), "NOTIME");
}

namespace {

// The edit-and-send screen of the list's first item.
std::shared_ptr<SourcesEditSentViewController> openEditor(Library& library,
                                                          SourcesInformationViewController& list) {
    // Relies on the list being on screen with its first row loaded. Returns null when nothing was
    // presented or the top screen is another one, so callers assert on the result before using it.
    t::tap(*library.rowButton(list, 0, 1001));
    t::advance(1.0);
    auto* presented = dynamic_cast<ui::NavigationController*>(library.stack().presentedViewController().get());
    auto editor = presented ? std::dynamic_pointer_cast<SourcesEditSentViewController>(presented->topViewController())
                            : nullptr;
    t::settle();
    return editor;
}

// Closes the keyboard when it is up (its item takes the send item's place), then taps 发送.
void tapSend(SentBaseViewController& editor) {
    if (editor.navigationItem().rightBarButtonItem()->title() != "发送")
        t::tap(*editor.navigationItem().rightBarButtonItem()->customView());
    // Read again and not reused from above, because closing the keyboard puts another item in this
    // place.
    auto item = editor.navigationItem().rightBarButtonItem();
    ASSERT_EQ(item->title(), "发送");
    t::tap(*item->customView());
}

// Takes what follows the last newline, which is the form body of a logged request: "POST
// /x\n\na=1" gives "a=1". Without a newline rfind returns npos, npos + 1 wraps to 0, and the whole
// string comes back.
std::string formOf(const std::string& request) { return request.substr(request.rfind('\n') + 1); }

}  // namespace

// Sends once with the picture, then opens the editor afresh and tries with empty text. The second
// half also shows that a picture does not make up for missing words.
TEST_F(Library, TheEditScreenSendsTheItemWithItsPictureAndCloses) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    auto editor = openEditor(*this, *list);
    ASSERT_NE(editor, nullptr);
    standIn.clearLog();
    tapSend(*editor);
    EXPECT_EQ(nextAlert(), "发送成功！");
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/upload.json"), 1);
    ASSERT_TRUE(t::waitFor([&] { return !stack().presentedViewController(); }));
    // Nothing is left in the stored text once the post has gone out.
    EXPECT_EQ(Service::getText().value_or(""), "");

    // With the text emptied, nothing is sent.
    t::advance(1.0);
    // The first editor was closed by sending, so a new one is opened from the same row.
    editor = openEditor(*this, *list);
    ASSERT_NE(editor, nullptr);
    editor->textView()->setText("");
    standIn.clearLog();
    tapSend(*editor);
    EXPECT_EQ(nextAlert(), "发送内容不能为空");
    // The shorter path covers posts with and without a picture, so 0 means neither was attempted.
    // The editor stays open for the person to go on.
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/"), 0);
    EXPECT_TRUE(stack().presentedViewController());
}

// Dropping the picture needs a confirmation, and afterwards libraryUrl() is empty. That changes
// the request: update.json once and upload.json not at all.
TEST_F(Library, TheEditScreenOffersToDropThePictureAndThenSendsTheTextAlone) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    auto editor = openEditor(*this, *list);
    ASSERT_NE(editor, nullptr);
    auto* drop = t::findByImage(*editor->view(), gfx::imageNamed("close.png"));
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(t::isShown(*drop));
    t::tap(*drop);
    ASSERT_TRUE(t::pressAlertButton("确定"));
    t::settle();
    EXPECT_FALSE(editor->libraryUrl());
    standIn.clearLog();
    tapSend(*editor);
    EXPECT_EQ(nextAlert(), "发送成功！");
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/upload.json"), 0);
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/update.json"), 1);
}

// Two changes are made before the view is released, a dropped picture and typed words. Both have
// to come back from the controller and not from the item, whose picture and text would otherwise
// reappear.
TEST_F(Library, TheEditScreenLetGoUnderTheMentionPickerKeepsTheWordsAndTheDroppedPicture) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    auto editor = openEditor(*this, *list);
    ASSERT_NE(editor, nullptr);
    t::tap(*t::findByImage(*editor->view(), gfx::imageNamed("close.png")));
    ASSERT_TRUE(t::pressAlertButton("确定"));
    ASSERT_TRUE(t::typeInto(*editor->textView(), "送给你"));
    // Taken while the text view still exists; the expected text is built from it after the view
    // has been rebuilt.
    const std::string written = editor->textView()->text();

    // The mention picker covers the screen, whose view is let go; the contact chosen joins the words.
    editor->FriendsButtonClick();
    t::advance(1.0);
    auto picker = std::dynamic_pointer_cast<friendWithsentViewcontroller>(t::topController(*shell->window));
    ASSERT_NE(picker, nullptr);
    // The contacts must be there before the memory warning and the choice, since the name is read
    // from the first of them.
    ASSERT_TRUE(t::waitFor([&] { return !picker->isLoading(); }));
    t::settle();
    ui::Application::shared().receiveMemoryWarning();
    // Confirms that the editor's view really was released. If it were still loaded, the checks
    // below would pass without any restoring.
    ASSERT_FALSE(editor->isViewLoaded());
    const std::string name = picker->contactAt({0, 0})["name"].stringValue();
    t::tap(*picker->table_list->cellForRowAtIndexPath({0, 0}));
    t::advance(1.0);
    ASSERT_EQ(t::topController(*shell->window), editor);
    // Uses the picker's own function for joining words and name, so the expectation follows its
    // format rather than repeating it here.
    EXPECT_EQ(editor->textView()->text(), friendWithsentViewcontroller::mentioned(written, name, false));
    // The close button may be missing from the rebuilt view or be there but hidden; both mean the
    // picture stayed dropped.
    const auto* drop = t::findByImage(*editor->view(), gfx::imageNamed("close.png"));
    EXPECT_FALSE(drop && t::isShown(*drop));
    standIn.clearLog();
    tapSend(*editor);
    EXPECT_EQ(nextAlert(), "发送成功！");
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/upload.json"), 0);
    EXPECT_EQ(requestsTo(standIn, "sina_v2", "/statuses/update.json"), 1);
}

// A library picture is already on the server, so a timed post names it by path in uploadpic.
// Sending its bytes again would show as a request with action=upload, which is expected 0 times.
TEST_F(Library, TheEditScreenTimesALibraryPictureByItsPathWithoutUploadingIt) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    auto editor = openEditor(*this, *list);
    ASSERT_NE(editor, nullptr);
    const std::string path = list->sourceArray()[0]["picture"]["path"].stringValue();
    // Confirms a time one hour ahead directly, without going through the picker's view. Having a
    // time set is what makes the send button submit a timed post.
    editor->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3600);
    standIn.clearLog();
    tapSend(*editor);
    EXPECT_EQ(nextAlert(), "定时发送成功！");
    EXPECT_EQ(requestsTo(standIn, "product_api", "index.php?mod=send&action=upload"), 0);
    const auto saves = composertest::received(standIn, "product_api", "/api/index.php");
    // One request to this path is expected, which makes saves[0] the timed post itself. The path
    // is escaped in the expectation because the form carries it escaped.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(composertest::has(formOf(saves[0]),
                                  "uploadpic=" + ns::percentEscape("weibo/" + path, ns::EscapeFlavour::Unreserved)));
    ASSERT_TRUE(t::waitFor([&] { return !stack().presentedViewController(); }));
}

TEST_F(Library, ATimedPostTheServerRefusesShowsWhyAndKeepsTheProposedTime) {
    auto data = OverallData::sharedOverallData();
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    t::tap(*rowButton(*list, 0, 1002));
    // Read before confirming, as the value the stored date must still have after the refusal.
    const double proposed = list->timechooseViewController()->timingPicker().date();
    standIn.script("product_api_host",
                   R"({"path": "/api/index.php", "status": 200,
                       "body": "{\"error\": true, \"msg\": \"\\u5b9a\\u65f6\\u65f6\\u95f4\\u5df2\\u8fc7\"}"})");
    list->timechooseViewController()->PickerBtnClicked(2);
    EXPECT_EQ(nextAlert(), "定时时间已过");
    ASSERT_TRUE(data->sentDate());
    // No interval is added after a refusal, so the next attempt is offered the same time. After an
    // accepted post the date would have moved on.
    EXPECT_DOUBLE_EQ(*data->sentDate(), proposed);
}

// Calls the posting function directly with an item that has no picture entry. Both sides are
// checked: no request to the upload path, and no uploadpic field in the one post that is saved.
TEST_F(Library, ATimedPostOfATextOnlyItemUploadsNoPicture) {
    const ns::Value item = ns::Value::dictionary({{"cid", ns::Value("1")}, {"content", ns::Value("只有文字的一条")}});
    standIn.clearLog();
    EXPECT_EQ(LibraryPosting::postTimed(item, "1850000001", ns::Clock::now() + 3600, 1), LibraryPosting::kTimedOk);
    EXPECT_EQ(requestsTo(standIn, "product_api", "/time/index.php"), 0);
    const auto saves = composertest::received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(composertest::has(formOf(saves[0]), "uploadpic="));
}

// Confirming with no categories loaded must not overwrite the menu with an empty or partial one.
// The stored value is read beforehand and compared as a whole, so a change in order or content
// would be noticed too.
TEST_F(Library, AChooserWhoseCategoriesDidNotLoadStoresNothing) {
    const ns::Value before = ns::UserDefaults::standard().objectForKey("1850000001sourceMenu");
    ASSERT_EQ(before.size(), 21u);
    standIn.script("product_api_host", R"({"path": "/time/index.php", "count": 5, "drop": true})");
    // -4 is the tag of the "添加" tile, so this is the same as tapping it.
    page->BroadcastButtonClick(-4);
    t::advance(1.0);
    auto* presented = dynamic_cast<ui::NavigationController*>(stack().presentedViewController().get());
    ASSERT_NE(presented, nullptr);
    auto chooser = std::dynamic_pointer_cast<SourcesInfoListViewController>(presented->topViewController());
    ASSERT_NE(chooser, nullptr);
    // The result is not checked, because the button may stay disabled when loading fails; the wait
    // just gives the load time to end.
    t::waitFor([&] { return chooser->navigationItem().rightBarButtonItem()->isEnabled(); });
    t::settle();
    EXPECT_EQ(chooser->table()->numberOfRowsInSection(0), 0);
    chooser->backToMainMenuConfirm();
    t::advance(1.0);
    EXPECT_EQ(ns::UserDefaults::standard().objectForKey("1850000001sourceMenu"), before);
    EXPECT_FALSE(stack().presentedViewController()) << "the chooser closes";
}

TEST_F(Library, TheChooserStoresTheTickedCategoriesForTheLibraryPage) {
    // The "添加" tile is the last and can lie below the visible part, where a tap would miss it. The
    // offset is content height minus visible height: 1097 high content in a grid 480 high would
    // give 617.
    page->grid()->setContentOffset({0, page->grid()->contentSize().height - page->grid()->bounds().size.height});
    t::settle();
    t::tap(*tiles().back());
    t::advance(1.0);
    auto* presented = dynamic_cast<ui::NavigationController*>(stack().presentedViewController().get());
    ASSERT_NE(presented, nullptr);
    auto chooser = std::dynamic_pointer_cast<SourcesInfoListViewController>(presented->topViewController());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->menuType(), 1);
    ASSERT_TRUE(t::waitFor([&] { return chooser->table()->numberOfRowsInSection(0) > 0; }));
    // The chooser starts with the categories of the stored menu ticked, 21 by default.
    EXPECT_EQ(chooser->selectedItemArray().size(), 21u);
    // "精彩视频" is not pinned: ticking it appends it.
    int row = -1;
    // Each row is scrolled into view before its cell is asked for, since a row off screen may have
    // none. The row stays -1 if the category is not listed, and the assertion after the loop
    // catches that.
    for (int i = 0; i < chooser->table()->numberOfRowsInSection(0); ++i) {
        chooser->table()->scrollToRowAtIndexPath({0, i}, ui::TableViewScrollPosition::Middle, false);
        t::settle();
        if (t::findByText(*chooser->table()->cellForRowAtIndexPath({0, i}), "精彩视频")) row = i;
    }
    ASSERT_GE(row, 0);
    chooser->tableView_didSelectRowAtIndexPath(*chooser->table(), {0, row});
    chooser->backToMainMenuConfirm();
    t::advance(1.0);
    const ns::Value stored = ns::UserDefaults::standard().objectForKey("1850000001sourceMenu");
    // The 21 entries stay and the ticked one is appended, which makes 22 with the new pair at
    // index 21.
    ASSERT_EQ(stored.size(), 22u);
    EXPECT_EQ(stored[21], ns::Value::array({ns::Value("精彩视频"), ns::Value(90)}));
}

// Here the chooser is pushed on the stack instead of being presented, so cancelling has to pop it
// and bring the library page back.
TEST_F(Library, TheChooserPopsAndTakesTheThemeWhenAsked) {
    auto chooser = std::make_shared<SourcesInfoListViewController>();
    stack().pushViewController(chooser, false);
    t::settle();
    // Changed after the view has loaded, so the view still has its old colour. The inequality
    // check makes sure of that; without it, updateTheme() could do nothing and the test would
    // pass.
    ns::UserDefaults::standard().setObject("theme_used", ns::Value("night"));
    const gfx::Color night = GlobalMethods::backgroundColor();
    ASSERT_NE(chooser->view()->backgroundColor(), night);
    chooser->updateTheme();
    EXPECT_EQ(chooser->view()->backgroundColor(), night);
    chooser->cancelButtonClick();
    t::advance(1.0);
    EXPECT_EQ(stack().topViewController(), page);
}

// Replaces the base SetUp instead of adding to it, so one login takes place, with the Tencent
// account.
struct TencentLibrary : Library {
    void SetUp() override { logIn("linxiaoyu"); }
};

// The same button, tag 1003, is used as for Sina; the account in use decides the service. The
// add_pic request is looked for in that service's own log, and exactly one is expected.
TEST_F(TencentLibrary, PostingAnItemAtOnceToTencentSendsItsPicture) {
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    standIn.clearLog();
    t::tap(*rowButton(*list, 0, 1003));
    EXPECT_EQ(nextAlert(), "发送成功！");
    EXPECT_EQ(requestsTo(standIn, "tencent_api", "/t/add_pic"), 1);
}
