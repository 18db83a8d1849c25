// The quote and draft composer against the stand-in: a quoted post goes out with its picture as the service has it,
// a failed post kept as a draft comes back after a restart and leaves the list once sent, a timed draft keeps its
// moment and one whose moment cannot be read says so, a draft left unchanged stays where it was, a draft
// broadcast to several accounts stays a draft, and a draft or a quote let go while a picker covers it keeps what was
// made of it.
#include "composer/ComposerFixture.h"

#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusComposers.h"
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Share_Logic/GlobalMethods.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "graphics/testing/PixelTesting.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/TextView.h"

#include <cstdlib>

namespace {

using composertest::has;
using composertest::received;
namespace t = ui::testing;

// Reads the list anew at each call, so a check sees what was last saved. A missing list and an
// empty one look the same to the tests.
ns::Value::Array drafts() {
    const auto list = GlobalMethods::unsendList();
    return list ? list->items() : ns::Value::Array{};
}

// Adds to the composer screen a second way in: a plain page that presents a draft's composer, so
// that closing can be read from the page.
struct Drafts : composertest::ComposerScreen {
    std::shared_ptr<ui::ViewController> page = std::make_shared<ui::ViewController>();
    // Held here as well as by the navigation controller, so a test can still ask the composer for
    // its state after it has been dismissed.
    std::shared_ptr<DetialWeiboSentViewController> reopened;

    // The post's requests to the current Sina account's service, whichever version the account speaks.
    std::vector<std::string> posts(const std::string& path) {
        // Callers give the path without the "/2" of the newer version. The result lists the
        // requests of v1 first and then those of v2, so its order is not the order of sending when
        // both have some.
        auto v1 = received(standIn, "sina_v1", path);
        auto v2 = received(standIn, "sina_v2", path);
        v1.insert(v1.end(), v2.begin(), v2.end());
        return v1;
    }
    // The draft at `index` reopened as the records tab reopens it.
    void reopen(int index) {
        // The draft, the mark that it comes from the list, and its place there are all set before
        // the composer is presented. The place decides which entry is replaced on saving, so it
        // must match the draft handed over.
        reopened = std::make_shared<DetialWeiboSentViewController>();
        reopened->setUnsendDic(drafts().at(static_cast<std::size_t>(index)));
        reopened->setFromUnsend(true);
        reopened->setIndex(index);
        shell->window->setRootViewController(page);
        t::settle();
        page->presentViewController(std::make_shared<ui::NavigationController>(reopened), false);
        t::settle();
    }
    void sendReopened() { t::tap(*reopened->navigationItem().rightBarButtonItem()->customView()); }
    // Also true before anything was presented, so it says something only after reopen().
    bool reopenedClosed() { return page->presentedViewController() == nullptr; }
};

// Goes through a draft's whole life: refused, kept, read again after a restart, sent, and gone
// from the list.
TEST_F(Drafts, AFailedPostKeptAsADraftComesBackAfterARestartAndLeavesTheListOnceSent) {
    ASSERT_TRUE(t::typeInto(*composer->textView(), "山顶的日出"));
    // Both Sina versions are scripted to refuse, since the account may speak either. Each reports
    // a repeated post in its own form, and the alert has to read the same for both.
    standIn.script("sina_v1_host", R"({"path": "/statuses/update.json", "status": 400,
        "body": "{\"error\":\"40025:repeated\",\"error_code\":400,\"request\":\"/statuses/update.json\"}"})");
    standIn.script("sina_v2_host", R"({"path": "/2/statuses/update.json", "status": 400,
        "body": "{\"error\":\"repeated\",\"error_code\":20019,\"request\":\"/statuses/update.json\"}"})");
    tapSend();
    EXPECT_EQ(alertAfterSend(), "相同微博只能发送一次");
    // The composer is left only after the failed send has ended, so leaving is tested on a
    // composer at rest with its text intact.
    ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
    EXPECT_EQ(composer->textView()->text(), "山顶的日出");
    composer->cancelButtonClick();
    ASSERT_TRUE(t::pressActionSheetButton("保存草稿"));
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0]["content"].stringValue(), "山顶的日出");

    // A restart: a fresh application and session read the drafts from disk.
    composer.reset();
    // The fixture's own steps are run by hand in the middle of the test, after the old composer is
    // let go; GoogleTest later runs TearDown once more for this second SetUp.
    TearDown();
    SetUp();
    // Forgets earlier requests, so the single post counted below can only be the one sent from the
    // draft.
    standIn.clearLog();
    reopen(0);
    EXPECT_EQ(reopened->textView()->text(), "山顶的日出");
    sendReopened();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    EXPECT_TRUE(t::waitFor([&] { return reopenedClosed(); }));
    EXPECT_EQ(posts("/statuses/update.json").size(), 1u);
    EXPECT_TRUE(drafts().empty());
}

// A photo saved in the editor and kept as a draft at once, while its bytes may still be in the making: the draft
// keeps the photo whole, and it comes back after a restart.
TEST_F(Drafts, ACameraPhotoKeptAsADraftAsSoonAsItIsSavedComesBackAfterARestart) {
    // One colour throughout, so lossy coding hardly changes it and the pixel compared at the end,
    // the centre of 480 by 320 at (240, 160), can be held to a close match.
    const auto photo = gfx::Image::fromPixels(480, 320, std::vector<std::uint32_t>(480 * 320, 0xFF2080C0u));
    ui::ImagePickerController::setCameraPicture(photo);
    ASSERT_TRUE(t::typeInto(*composer->textView(), "湖边"));
    closeKeyboard();
    takePhoto();
    ASSERT_TRUE(t::tapText("保存"));
    // Nothing here waits for the photo's bytes before the composer is left. That is the case under
    // test, so a wait added here would take its point away.
    t::settle();
    composer->cancelButtonClick();
    ASSERT_TRUE(t::pressActionSheetButton("保存草稿"));
    ASSERT_EQ(drafts().size(), 1u);

    composer.reset();
    TearDown();
    SetUp();
    reopen(0);
    EXPECT_EQ(reopened->textView()->text(), "湖边");
    // Asserted before it is dereferenced: a draft that lost its photo has to fail here and not
    // crash in the decoding.
    ASSERT_TRUE(reopened->dataImage());
    const auto kept = gfx::Image::decode(std::span<const std::uint8_t>(*reopened->dataImage()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), photo->size());
    EXPECT_TRUE(gfx::testing::near(kept->pixelAt(240, 160), photo->pixelAt(240, 160)));
}

TEST_F(Drafts, ADraftLeftUnchangedStaysInItsPlaceAndAChangedOneIsKeptThereOnRequest) {
    // An index of -1 puts a draft at the front, so saving in reverse order gives 第一条, 第二条, 第三条 at
    // places 0, 1 and 2.
    for (const char* text : {"第三条", "第二条", "第一条"})
        GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", text}, {"savetime", "01-01 08:00"}}),
                                             -1);
    reopen(1);
    reopened->cancelButtonClick();
    t::settle();
    // An unchanged draft is not asked about. Its new save time further down shows that it was
    // still written back, into place 1 and not at the front.
    EXPECT_TRUE(t::visibleActionSheets().empty());
    ASSERT_EQ(drafts().size(), 3u);
    EXPECT_EQ(drafts()[1]["content"].stringValue(), "第二条");
    EXPECT_NE(drafts()[1]["savetime"].stringValue(), "01-01 08:00");

    reopen(1);
    // The same draft again, now changed: here the sheet does ask. The count stays at three because
    // the entry at place 1 is replaced, and its neighbour at 0 is untouched.
    reopened->textView()->setText("第二条，改过");
    reopened->cancelButtonClick();
    ASSERT_TRUE(t::pressActionSheetButton("保存草稿"));
    ASSERT_EQ(drafts().size(), 3u);
    EXPECT_EQ(drafts()[1]["content"].stringValue(), "第二条，改过");
    EXPECT_EQ(drafts()[0]["content"].stringValue(), "第一条");
}

TEST_F(Drafts, ATimedDraftWithAPictureIsStoredForItsOwnMoment) {
    // A device in Berlin: the product server reads the moment on its China clock, six hours ahead in May.
    ::setenv("TZ", "Europe/Berlin", 1);
    // The draft keeps what savePhoto returns under "localpicture", and reopening has to turn that
    // back into the picture's bytes.
    const auto picture = GlobalMethods::savePhoto(*gfx::Image::blank(40, 30));
    ASSERT_TRUE(picture);
    GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", "定时的草稿"},
                                                                {"savetime", "01-01 08:00"},
                                                                {"sendtime", "2031-05-04,09,07"},
                                                                {"localpicture", *picture}}),
                                         -1);
    reopen(0);
    EXPECT_EQ(reopened->isTime(), "1");
    EXPECT_TRUE(reopened->dataImage());
    // The button shows the device's time, 09:07, and not the China time that is sent to the
    // server.
    auto* moment = dynamic_cast<ui::Button*>(t::findByText(*reopened->view(), "05-04\n09:07"));
    ASSERT_TRUE(moment) << "the timing button shows the draft's moment";
    EXPECT_EQ(moment->titleLabel().font().pointSize(), 10);
    sendReopened();
    EXPECT_EQ(alertAfterSend(), "定时发送成功！");
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_FALSE(saves.empty());
    // The path may have been asked more than once, so the last request is taken as the one that
    // stored the post.
    const std::string& save = saves.back();
    EXPECT_TRUE(has(save, "date=2031-05-04"));
    // 09:07 in Berlin's summer time is 07:07 UTC, which is 15:07 in China; date and minute stay
    // the same.
    EXPECT_TRUE(has(save, "hour=15"));
    EXPECT_TRUE(has(save, "minute=07"));
    EXPECT_TRUE(t::waitFor([&] { return reopenedClosed(); }));
    // A post stored for later counts as sent, so its draft leaves the list at once.
    EXPECT_TRUE(drafts().empty());
}

// The picture is given by its address here, not as a local file, so what has to come through is
// the address and the mark that shows it.
TEST_F(Drafts, AReopenedDraftLetGoWhileAPickerCoversItKeepsWhatWasChangedAndItsMomentAndPicture) {
    GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", "定时的草稿"},
                                                                {"savetime", "01-01 08:00"},
                                                                {"sendtime", "2031-05-04,09,07"},
                                                                {"picture", "http://127.0.0.1:9/draft.jpg"}}),
                                         -1);
    reopen(0);
    // The text differs from the stored draft on purpose: a view rebuilt from the draft instead of
    // from what was written would show the old words.
    reopened->textView()->setText("定时的草稿，改过");
    // Gives the name that was picked, or an empty string when the way through the picker failed,
    // which the next line catches.
    const std::string mentioned = mentionFirstContactWhileLetGo(*reopened);
    ASSERT_FALSE(mentioned.empty());
    // The mention follows the changed text as "@", the name and one space.
    EXPECT_EQ(reopened->textView()->text(), "定时的草稿，改过@" + mentioned + " ");
    auto* moment = dynamic_cast<ui::Button*>(t::findByText(*reopened->view(), "05-04\n09:07"));
    ASSERT_TRUE(moment) << "the timing button shows the draft's moment";
    EXPECT_EQ(moment->titleLabel().font().pointSize(), 10);
    EXPECT_EQ(reopened->detialimageUrl(), "http://127.0.0.1:9/draft.jpg");
    EXPECT_TRUE(t::findByImage(*reopened->view(), gfx::imageNamed("2_2_1.png"))) << "the picture's mark shows";
    // Building the view again must not raise a message about the moment or the picture.
    EXPECT_TRUE(t::visibleAlerts().empty());
}

TEST_F(Drafts, ADraftBroadcastToSeveralAccountsStaysADraft) {
    using Kind = SynchronousAccountList::ServiceKind;
    const auto data = OverallData::sharedOverallData();
    // The saved list names the accounts that the next send goes to: one of Sina and one of
    // Tencent.
    SynchronousAccountList::save(ns::Value::array(
        {SynchronousAccountList::targetOf(data->sinaAccountList()[std::size_t{0}], Kind::sina),
         SynchronousAccountList::targetOf(data->tencentAccountList()[std::size_t{0}], Kind::tencent)}));
    GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", "两个账号都发"}, {"savetime", "01-01 08:00"}}),
                                         -1);
    reopen(0);
    standIn.clearLog();
    sendReopened();
    // One line per account, each ended by a line break, in the order in which the targets were
    // saved.
    EXPECT_EQ(alertAfterSend(), label(data->sinaAccountList(), "nickname") + ":发送成功！\n" +
                                    label(data->tencentAccountList(), "nickname") + ":发送成功！\n");
    ASSERT_TRUE(t::waitFor([&] { return !reopened->isSending(); }));
    EXPECT_EQ(posts("/statuses/update.json").size(), 1u);
    EXPECT_EQ(received(standIn, "tencent_api", "/t/add").size(), 1u);
    // Both sends succeeded, yet the composer stays open with its text and the draft stays in the
    // list, unlike a draft sent to the current account alone.
    EXPECT_FALSE(reopenedClosed());
    EXPECT_EQ(reopened->textView()->text(), "两个账号都发");
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0]["content"].stringValue(), "两个账号都发");
}

TEST_F(Drafts, ADraftWhoseMomentCannotBeReadSaysSoAndIsNotTimed) {
    GlobalMethods::saveUnsendWeibo_Index(ns::Value::dictionary({{"content", "时间坏了的草稿"},
                                                                {"savetime", "01-01 08:00"},
                                                                {"sendtime", "2031-13-04,09,07"}}),
                                         -1);
    reopen(0);
    // Comes from reopening alone; nothing has been sent at this point, whatever the helper's name
    // suggests.
    EXPECT_EQ(alertAfterSend(), "草稿的定时时间无效，请重新选择时间");
    EXPECT_NE(reopened->isTime(), "1");
    // Only the moment is dropped, the text is still there to be sent or timed anew.
    EXPECT_EQ(reopened->textView()->text(), "时间坏了的草稿");
}

TEST_F(Drafts, AQuoteCarriesTheRepostedPostsTextAndItsPictureAsTheServiceHasIt) {
    const auto data = OverallData::sharedOverallData();
    std::shared_ptr<Status> quoted;
    // Asks for 50 posts of the first page without id bounds and keeps the first repost whose
    // original has a picture; the test on quoted stops later ones from replacing it.
    for (const auto& post : data->sinaWeibo2_tools()->getFriendsTimeline_maxId_count_page(
             WeiboClientBase::kNoBound, WeiboClientBase::kNoBound, 50, 1))
        if (post->retweeted_status && post->retweeted_status->original_pic && !quoted) quoted = post;
    ASSERT_TRUE(quoted) << "the demo world has a repost of a post with a picture";
    const Status& original = *quoted->retweeted_status;
    // The test fetches the picture itself, to have the service's own bytes to compare with the
    // upload at the end.
    const auto bytes = SentPicture::download(*original.original_pic);
    ASSERT_TRUE(bytes);

    // Gives the page's 引用 action a composer to open. The opener outlasts the test's objects, so
    // the last line empties it again.
    installStatusComposers();
    auto detail = std::make_shared<DetialWeiboViewController>();
    detail->setDetailStatus(quoted);
    shell->window->setRootViewController(std::make_shared<ui::NavigationController>(detail));
    ASSERT_TRUE(t::waitFor([&] { return !detail->isLoading(); }));
    ASSERT_TRUE(t::tapText("引用"));
    t::advance(1);
    // The quote comes up inside a navigation controller of its own, so the composer is that
    // controller's top one.
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(detail->navigationController()->presentedViewController());
    ASSERT_TRUE(stack);
    auto quote = std::dynamic_pointer_cast<DetialWeiboSentViewController>(stack->topViewController());
    ASSERT_TRUE(quote);
    // The text is that of the original post, not the words the reposter added.
    EXPECT_EQ(quote->textView()->text(), original.text.value_or(""));
    EXPECT_EQ(quote->detialimageUrl(), original.original_pic);
    // A mention added while the quote's view is let go joins the quoted text, and the small picture shows again.
    const std::string mentioned = mentionFirstContactWhileLetGo(*quote);
    ASSERT_FALSE(mentioned.empty());
    EXPECT_EQ(quote->textView()->text(), original.text.value_or("") + "@" + mentioned + " ");
    EXPECT_EQ(quote->detialimageUrl(), original.original_pic);
    EXPECT_TRUE(t::waitFor([&] { return t::findByImage(*quote->view(), gfx::imageNamed("2_2_1.png")); }));
    standIn.clearLog();
    t::tap(*quote->navigationItem().rightBarButtonItem()->customView());
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    // With a picture the post goes to the upload path, not to the update path of the text-only
    // tests.
    const auto uploads = posts("/statuses/upload.json");
    ASSERT_EQ(uploads.size(), 1u);
    // The request has to contain the picture byte for byte, so a picture decoded and coded again
    // on the way would fail here.
    EXPECT_TRUE(has(uploads[0], std::string(bytes->begin(), bytes->end())));
    setStatusComposerOpener({});
}

TEST_F(Drafts, AMentionFromAProfileHoldsTheNameAndAnEmptyEditorSendsNothing) {
    reopened = std::make_shared<DetialWeiboSentViewController>();
    reopened->setUserName("阿杰");
    shell->window->setRootViewController(page);
    t::settle();
    page->presentViewController(std::make_shared<ui::NavigationController>(reopened), false);
    t::settle();
    // A name handed over from a profile gives "@阿杰" without the space that the contact picker
    // adds, and it already counts as text to send.
    EXPECT_EQ(reopened->textView()->text(), "@阿杰");
    EXPECT_TRUE(reopened->navigationItem().rightBarButtonItem()->isEnabled());
    reopened->textView()->setText("");
    standIn.clearLog();
    // Called directly and not through the item, so the method's own handling of an empty text is
    // reached even if the item is disabled.
    reopened->sendButtonClick();
    t::settle();
    EXPECT_TRUE(t::visibleAlerts().empty());
    EXPECT_FALSE(reopened->isSending());
    // Nothing to keep: leaving goes at once.
    reopened->cancelButtonClick();
    t::settle();
    EXPECT_TRUE(t::visibleActionSheets().empty());
    EXPECT_TRUE(reopenedClosed());
}

}  // namespace
