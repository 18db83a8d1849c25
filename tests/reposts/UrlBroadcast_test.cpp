// The repost by link as a person uses it against the stand-in: a status's web address pasted, the status found on
// the current account's service and shown as a card, the repost button opening the repost composer with it; links
// of the wrong shape and unknown statuses; and a slow answer that comes too late.
#include <gtest/gtest.h>

#include <limits>

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "support/LetGo.h"
#include "Classes/Menu/Myweibo/Broadcast/UrlBroadcastViewController.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "reposts/RepostsFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

using namespace repoststest;
using timelinetest::queriesTo;

namespace {

constexpr std::uint64_t kNoId = std::numeric_limits<std::uint64_t>::max();
// One message serves both for a link of the wrong shape and for a status the service does not
// know.
const char* const kFailure = "请检查您的微博地址或网络";

// A status of the demo world as the link screen shows it.
struct Linked {
    // Kept as text, so that ids of both services compare alike with request parameters and
    // contentDic. Empty means that no post was found.
    std::string id;
    std::string text;
    std::string link;
};

struct UrlRepost : RepostScreens, ::testing::TestWithParam<Service> {
    std::shared_ptr<UrlBroadcastViewController> screen;

    void SetUp() override {
        start(GetParam());
        ASSERT_TRUE(t::tapPicture("urlRepos.png"));
        t::advance(1);
        // Null if the tile opened something else; the assertion then ends SetUp, and gtest does
        // not run the test body.
        screen = top<UrlBroadcastViewController>();
        ASSERT_TRUE(screen);
    }
    bool tencent() const { return GetParam() == Service::tencent; }

    // A post of the current account, with or without a picture, and its web address.
    Linked ownPost(bool pictured) {
        const auto data = OverallData::sharedOverallData();
        if (tencent()) {
            const auto posts = data->tencentREVodez_tools()->getUserTimeLine_pageflag_pagetime_reqnum_lastid_type(
                "linxiaoyu", 0, "0", 30, "0", "0");
            // A failed request has no value and counts as an empty list. Posts that repost another
            // are passed over, because the card test expects exactly the keys of a plain status.
            for (const auto& post : posts.value_or(SourceList{}))
                if (post->image.has_value() == pictured && !post->source_tweet)
                    return {*post->weiboid, post->text.value_or(""), statuslinks::tencentStatusLink(*post->weiboid)};
        } else {
            // kNoId in both id places leaves the timeline unbounded at either end, so the search
            // covers its first 50 posts.
            const auto posts = data->sinaREVodez2_tools()->getUserTimeline_sinceId_maxId_count_page_feature(
                1850000001, kNoId, kNoId, 50, 1, 0);
            for (const auto& post : posts)
                if (post->thumbnail_pic.has_value() == pictured && !post->retweeted_status)
                    return {std::to_string(post->aid), post->text.value_or(""),
                            statuslinks::sinaStatusLink("1850000001", post->aid)};
        }
        // Records the failure without leaving the function, which has to return a value; callers
        // stop on the empty id.
        ADD_FAILURE() << "no such post in the demo world";
        return {};
    }

    // Pastes the link and confirms it; the alert shown, if any, is answered.
    std::string confirm(const std::string& link) {
        // Emptied first, so that no part of an earlier link can end up in the new one.
        screen->userName->setText("");
        // This text equals neither the empty string nor kFailure, so a caller's comparison fails
        // and names the cause.
        if (!t::typeInto(*screen->userName, link)) return "(no typing)";
        t::tapPicture("mwb_url_Ok.png");
        t::waitFor([&] { return !screen->isResolving(); });
        t::settle();
        // Empty when no alert was up, which is how callers recognise success.
        return timelinetest::answerAlert();
    }
    // A part counts as shown when it is attached to its parent, not by a hidden flag.
    bool cardShown() const {
        return screen->bgScrollView->superviewPointer() && screen->replyBgView->superviewPointer() &&
               screen->contentLabel->superviewPointer() == screen->replyBgView.get();
    }
    // For a status without a picture the image view has no superview at all.
    bool pictureShown() const { return screen->picImageView->superviewPointer() == screen->replyBgView.get(); }
    // Counts the first request made for a link. On Sina that is the translation of the mid, not
    // the fetch of the status after it, so one accepted link means one look-up on either service.
    std::size_t lookUps() {
        return tencent() ? queriesTo(standIn, "tencent_api", "/api/t/show").size()
                         : queriesTo(standIn, "sina_v2", "/2/statuses/queryid.json").size();
    }
};

TEST_P(UrlRepost, APastedLinkShowsItsStatusAsACardWhoseRepostButtonOpensTheComposer) {
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    EXPECT_TRUE(t::findByText(*screen->navigationItem().titleView(), "URL转播"));
    EXPECT_EQ(screen->userName->placeholder(), "输入微博地址进行转发");
    EXPECT_FALSE(screen->recordBtn->isEnabled());
    EXPECT_LT(screen->recordBtn->alpha(), 1) << "a button that cannot repost looks faded";

    const Linked post = ownPost(true);
    ASSERT_FALSE(post.id.empty());
    // Drops the requests that ownPost made while searching, leaving only what the link causes.
    standIn.clearLog();
    // Blanks in a pasted address are left out.
    std::string pasted = post.link;
    pasted.insert(pasted.rfind('/') + 1, " ");
    pasted.insert(7, " ");
    EXPECT_EQ(confirm(pasted), "");
    EXPECT_FALSE(screen->userName->isFirstResponder());
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(screen->contentLabel->text(), post.text);
    EXPECT_TRUE(pictureShown());
    EXPECT_TRUE(screen->recordBtn->isEnabled());
    EXPECT_EQ(screen->recordBtn->alpha(), 1);
    EXPECT_FALSE(screen->HUD->isShowing());

    if (tencent()) {
        const auto asked = queriesTo(standIn, "tencent_api", "/api/t/show");
        ASSERT_EQ(asked.size(), 1u);
        // A Tencent link carries the status id itself, so this single request is enough.
        EXPECT_EQ(asked[0].at("id"), post.id);
    } else {
        const auto asked = queriesTo(standIn, "sina_v2", "/2/statuses/queryid.json");
        ASSERT_EQ(asked.size(), 1u);
        // A Sina link carries the id in base 62. The service is first asked to translate this mid,
        // and the status is fetched afterwards by its number.
        EXPECT_EQ(asked[0].at("mid"), sinaMid(std::stoull(post.id)));
        EXPECT_EQ(asked[0].at("type"), "1");
        EXPECT_EQ(asked[0].at("is_batch"), "0");
        EXPECT_EQ(asked[0].at("isBase62"), "1");
        // The status itself through the old API while the product account uses it, else the new one.
        if (GetParam() == Service::sinaV1)
            EXPECT_EQ(queriesTo(standIn, "sina_v1", "/statuses/show/" + post.id + ".json").size(), 1u);
        else
            EXPECT_EQ(queriesTo(standIn, "sina_v2", "/2/statuses/show.json").at(0).at("id"), post.id);
    }

    // Exactly the four keys of a status that reposts nothing.
    const ns::Value& repost = screen->contentDic;
    EXPECT_EQ(repost.size(), 4u);
    EXPECT_EQ(repost["weiId"].stringValue(), post.id);
    EXPECT_EQ(repost["text"].stringValue(), post.text);
    // Tencent identifies the author by account name, Sina by number.
    EXPECT_EQ(repost["uid"].stringValue(), tencent() ? "linxiaoyu" : "1850000001");
    EXPECT_EQ(repost["name"].stringValue(), "林小雨");

    t::tap(*screen->recordBtn);
    t::advance(1);
    auto composer = top<BroadSentViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->weiboInfoDic(), repost);
    // The original text travels in the dictionary; the text view is left for the person's own
    // words.
    EXPECT_TRUE(composer->textView()->text().empty());
    // From here on the log holds only what sending the repost causes.
    standIn.clearLog();
    t::tap(*composer->navigationItem().rightBarButtonItem()->customView());
    ASSERT_TRUE(t::waitFor([] { return !t::visibleAlerts().empty(); }));
    EXPECT_EQ(timelinetest::answerAlert(), "转发成功");
    const auto reposts = tencent()                           ? queriesTo(standIn, "tencent_api", "/api/t/re_add")
                         : GetParam() == Service::sinaV1 ? queriesTo(standIn, "sina_v1", "/statuses/repost.json")
                                                         : queriesTo(standIn, "sina_v2", "/2/statuses/repost.json");
    ASSERT_EQ(reposts.size(), 1u);
    // The services name the reposted status differently: reid on Tencent, id on Sina.
    EXPECT_EQ(reposts[0].at(tencent() ? "reid" : "id"), post.id);
    // The sheet closes by itself after the alert. It is gone when the composer has no navigation
    // controller left, or when that controller has no presenter.
    ASSERT_TRUE(t::waitFor([&] {
        auto* sheet = composer->navigationController();
        return !sheet || !sheet->presentingViewController();
    }));
    t::advance(1);
    EXPECT_EQ(top<UrlBroadcastViewController>(), screen);
    // The screen stays as it was.
    EXPECT_TRUE(screen->recordBtn->isEnabled());
    EXPECT_EQ(screen->contentLabel->text(), post.text);
}

TEST_P(UrlRepost, ALinkOfAnotherShapeOrAnUnknownStatusShowsTheFailureAndCannotBeReposted) {
    const Linked post = ownPost(false);
    ASSERT_FALSE(post.id.empty());
    // A good link comes first, so that the button is enabled and contentDic filled. Only then can
    // the cases below show that a failure switches the button off again.
    EXPECT_EQ(confirm(post.link), "");
    ASSERT_TRUE(screen->recordBtn->isEnabled());
    EXPECT_FALSE(pictureShown());

    // asks tells whether the service should hear of the link at all: a link of the wrong shape is
    // refused on the device, while a well-formed one is looked up even if its status does not
    // exist.
    struct Case {
        std::string link;
        bool asks;
    };
    // Built from the same post in the other service's form, so the shape alone is what makes it
    // fail.
    const std::string other = tencent() ? statuslinks::sinaStatusLink("1850000001", std::stoull(post.id))
                                        : statuslinks::tencentStatusLink(post.id);
    const std::string unknown = tencent() ? "http://t.qq.com/p/t/999999999" : "http://weibo.com/1850000001/zzzz";
    const Case cases[] = {
        {post.link + "/", false},  // an empty last part
        {other, false},            // the other service's shape
        {"", false},
        {"不是地址", false},
        {unknown, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so lookUps counts that link alone.
        standIn.clearLog();
        EXPECT_EQ(confirm(c.link), kFailure) << c.link;
        EXPECT_EQ(lookUps(), c.asks ? 1u : 0u) << c.link;
        EXPECT_FALSE(screen->recordBtn->isEnabled()) << c.link;
        EXPECT_LT(screen->recordBtn->alpha(), 1) << c.link;
        EXPECT_TRUE(screen->contentLabel->text().empty()) << c.link;
        EXPECT_FALSE(screen->HUD->isShowing()) << c.link;
        // The earlier status stays, but the disabled button cannot repost it.
        EXPECT_EQ(screen->contentDic["weiId"].stringValue(), post.id);
    }
    t::tap(*screen->recordBtn);
    t::advance(1);
    EXPECT_EQ(top<UrlBroadcastViewController>(), screen);
}

TEST_P(UrlRepost, OnlyTheLinkConfirmedLastFillsTheCard) {
    const Linked first = ownPost(true);
    const Linked second = ownPost(false);
    ASSERT_FALSE(first.id.empty());
    const std::string path = tencent() ? "/api/t/show" : "/2/statuses/queryid.json";
    // Holds the reply to the next request on this path. Only the first link is caught: the second
    // is answered while the first still waits, and the later step has to script a hold again.
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host", R"({"path": ")" + path + R"(", "hold": true})");
    ASSERT_TRUE(t::typeInto(*screen->userName, first.link));
    t::tapPicture("mwb_url_Ok.png");
    EXPECT_TRUE(screen->isResolving());
    // The second link may be confirmed only after the first request has reached the server;
    // otherwise the hold could catch the wrong one.
    ASSERT_TRUE(t::waitFor([&] { return lookUps() == 1; })) << "the first link's status is held at the server";
    EXPECT_EQ(confirm(second.link), "");
    EXPECT_EQ(lookUps(), 2u);
    // The first link's status comes last.
    standIn.release();
    // The late answer must have been dealt with before the card is read, or the check would pass
    // simply because nothing had arrived yet.
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(screen->contentLabel->text(), second.text);
    EXPECT_EQ(screen->contentDic["weiId"].stringValue(), second.id);

    // A status found after a change of account is not shown under the other account.
    standIn.script(tencent() ? "tencent_api_host" : "sina_v2_host", R"({"path": ")" + path + R"(", "hold": true})");
    screen->userName->setText("");
    ASSERT_TRUE(t::typeInto(*screen->userName, first.link));
    t::tapPicture("mwb_url_Ok.png");
    // The log has not been cleared since the start of the test, so this third look-up is the held
    // one.
    ASSERT_TRUE(t::waitFor([&] { return lookUps() == 3; }));
    // The account changes while the answer is still held, so the answer belongs to an account that
    // is no longer current.
    timelinetest::useDemoAccount(GetParam(), true);
    standIn.release();
    // Although the status is not used, resolving has to end, or the progress display would stay
    // up.
    ASSERT_TRUE(t::waitFor([&] { return !screen->isResolving(); }));
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_TRUE(t::visibleAlerts().empty());
    // The card of the second link was showing before; it is emptied too, without an alert.
    EXPECT_TRUE(screen->contentLabel->text().empty());
    EXPECT_FALSE(screen->HUD->isShowing());
}

// Both Sina variants translate the mid through the v2 service and differ in how they fetch and
// repost the status. gtest needs a distinct name for each parameter, made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Services, UrlRepost, ::testing::Values(Service::sinaV2, Service::sinaV1, Service::tencent),
                         [](const auto& info) {
                             return info.param == Service::tencent  ? "Tencent"
                                    : info.param == Service::sinaV1 ? "SinaV1"
                                                                    : "SinaV2";
                         });

// The card grows with the status: a short text alone needs no scrolling, a long one scrolls.
TEST(UrlRepostCard, ALongStatusScrollsAndAShortOneFitsItsText) {
    RepostScreens screens;
    screens.start(Service::sinaV2);
    auto client = OverallData::sharedOverallData()->sinaWeibo2_tools();
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "山顶的风很大，";
    const auto shortPost = client->statusUpdate_inReplyToStatusId_latitude_longitude("山顶见", 0, 200.0, 200.0);
    const auto longPost = client->statusUpdate_inReplyToStatusId_latitude_longitude(longText, 0, 200.0, 200.0);
    ASSERT_TRUE(shortPost && longPost);

    // Opened one screen further in, so that going back leaves two screens.
    auto screen = std::make_shared<UrlBroadcastViewController>();
    screens.stack().pushViewController(std::make_shared<ui::ViewController>(), false);
    screens.stack().pushViewController(screen, false);
    t::settle();
    // Calls the confirm handler directly, without typing or tapping. A failed ASSERT in here
    // leaves only the lambda, and the test itself goes on.
    const auto show = [&](std::uint64_t id) {
        screen->userName->setText("weibo.com/1850000001/" + sinaMid(id));
        screen->confimBtnPressed();
        ASSERT_TRUE(t::waitFor([&] { return !screen->isResolving(); }));
        t::settle();
    };

    show(shortPost->aid);
    const gfx::Rect shortCard = screen->replyBgView->frame();
    EXPECT_EQ(screen->picImageView->superviewPointer(), nullptr);
    // The card is the text height rounded down plus 10 above and 10 below: a label 18.6 high gives
    // 10 + 18 + 10 = 38.
    EXPECT_EQ(shortCard.size.height, 10 + std::floor(screen->contentLabel->frame().size.height) + 10);
    // A content size of zero means there is nothing to scroll.
    EXPECT_EQ(screen->bgScrollView->contentSize(), (gfx::Size{0, 0}));
    EXPECT_EQ(screen->bgScrollView->frame(), (gfx::Rect{22, 50, 290, 200}));

    show(longPost->aid);
    const gfx::Rect longCard = screen->replyBgView->frame();
    EXPECT_EQ(screen->contentLabel->text(), longText);
    EXPECT_GT(longCard.size.height, 210);
    // Only the height is set: a width of 0 keeps the scrolling vertical, and the height equals the
    // card's so that the end of the text can be reached.
    EXPECT_EQ(screen->bgScrollView->contentSize(), (gfx::Size{0, longCard.size.height}));
    EXPECT_LE(screen->contentLabel->frame().size.width, 270);

    // The back arrow returns to the root of the stack.
    t::tap(*screen->navigationItem().leftBarButtonItem()->customView());
    t::advance(1);
    // The stack held the square, a plain screen and this one. A simple step back would leave 2, so
    // 1 shows that the arrow goes all the way to the root.
    EXPECT_EQ(screens.stack().viewControllers().size(), 1u);
}

// A Tencent status whose picture list is missing, null, empty or holds no address shows its text alone.
TEST(UrlRepostCard, ATencentStatusWithoutAPictureAddressShowsNoPicture) {
    RepostScreens screens;
    screens.start(Service::tencent);
    auto screen = std::make_shared<UrlBroadcastViewController>();
    screens.stack().pushViewController(screen, false);
    t::settle();
    // The status as the service's reply gives it, with the picture list's entry `image`.
    const auto reply = [](const std::string& image) {
        return R"({"path": "/api/t/show", "status": 200, "body": "{\"ret\":0,\"msg\":\"ok\",\"data\":{)"
               R"(\"id\":\"77\",\"origtext\":\"没有图\",\"name\":\"linxiaoyu\",\"nick\":\"林小雨\")" +
               image + R"(}}"})";
    };
    for (const std::string image : {"", R"(,\"image\":null)", R"(,\"image\":[])", R"(,\"image\":[null])"}) {
        // Scripted anew before each confirmation, so every variant is answered with its own
        // picture list.
        screens.standIn.script("tencent_api_host", reply(image));
        screen->userName->setText("http://t.qq.com/p/t/77");
        screen->confimBtnPressed();
        ASSERT_TRUE(t::waitFor([&] { return !screen->isResolving(); }));
        t::settle();
        // A missing picture is no failure: the text still shows and the status can be reposted.
        EXPECT_TRUE(t::visibleAlerts().empty()) << image;
        EXPECT_EQ(screen->contentLabel->text(), "没有图") << image;
        EXPECT_EQ(screen->picImageView->superviewPointer(), nullptr) << image;
        const double textHeight = std::floor(screen->contentLabel->frame().size.height);
        // The height is the text and its two margins of 10, with no room kept for a picture.
        EXPECT_EQ(screen->replyBgView->frame().size.height, 10 + textHeight + 10) << image;
        EXPECT_EQ(screen->contentDic["weiId"].stringValue(), "77") << image;
    }
}

TEST(UrlRepostLinks, TheLastPartOfALinkOfTheServicesShapeIsTheStatusKey) {
    struct Case {
        const char* link;
        bool sina;
        std::optional<std::string> key;
    };
    // Blanks are removed everywhere, even inside the key, so " Ab3 xYz " gives Ab3xYz. The scheme
    // may be absent, but the number of parts must fit: an extra "u" or an empty last part gives no
    // key. A query after the key is kept as part of it.
    const Case cases[] = {
        {"http://weibo.com/1850000001/Ab3xYz", true, "Ab3xYz"},
        {"weibo.com/1850000001/Ab3xYz", true, "Ab3xYz"},
        {" http://weibo.com /1850000001/ Ab3 xYz ", true, "Ab3xYz"},
        {"http://weibo.com/1850000001/Ab3xYz?from=page", true, "Ab3xYz?from=page"},
        {"http://weibo.com/1850000001/", true, std::nullopt},
        {"http://weibo.com/u/1850000001/Ab3xYz", true, std::nullopt},
        {"Ab3xYz", true, std::nullopt},
        {"http://t.qq.com/p/t/123456", false, "123456"},
        {"t.qq.com/p/t/123456", false, "123456"},
        {"http://t.qq.com/p/t/123456", true, std::nullopt},
        {"http://weibo.com/1850000001/Ab3xYz", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlBroadcastViewController::statusKeyOfLink(c.link, c.sina), c.key) << c.link;
}

TEST(UrlRepostLinks, ABase62MidDecodesToTheStatusIdGroupByGroupFromTheEnd) {
    // The mid is cut into groups of four from the end, and each group but the first is padded to
    // seven digits. z0JH2lOMb splits into z, 0JH2 and lOMb, worth 35, 175648 and 5200075; the
    // middle one becomes 0175648, giving 3501756485200075. Digits run 0-9, a-z, A-Z, so Zz is 61 *
    // 62 + 35 = 3817. One character outside that set empties the whole result.
    const std::pair<const char*, const char*> cases[] = {
        {"z0JH2lOMb", "3501756485200075"},
        // A group worth fewer than seven digits keeps its place with leading zeros.
        {"10000001", "2383280000001"},
        {"Zz", "3817"},
        {"", ""},
        {"z0JH-lOMb", ""},
    };
    for (const auto& [mid, id] : cases) EXPECT_EQ(UrlBroadcastViewController::SinaUrlConvertMid(mid), id) << mid;
    // Decodes a single group, without padding.
    EXPECT_EQ(UrlBroadcastViewController::str62to10("lOMb"), "5200075");
    // A character outside the 62 digits gives an empty text rather than a partial number.
    EXPECT_EQ(UrlBroadcastViewController::str62to10("中"), "");
}

}  // namespace

// A status found while another screen covers the link screen and its view was let go shows on the card, under the
// link typed, when the screen is back.
TEST(UrlRepostCard, AStatusFoundWhileTheScreenWasLetGoShowsWhenItIsBack) {
    RepostScreens screens;
    screens.start(Service::sinaV2);
    const auto post = OverallData::sharedOverallData()->sinaWeibo2_tools()->statusUpdate_inReplyToStatusId_latitude_longitude(
        "山顶见", 0, 200.0, 200.0);
    ASSERT_TRUE(post);
    auto screen = std::make_shared<UrlBroadcastViewController>();
    screens.stack().pushViewController(screen, false);
    t::settle();
    // The hold is set before the link is confirmed, so the answer cannot arrive while the screen
    // still has its view.
    screens.standIn.script("sina_v2_host", R"({"path": "/2/statuses/queryid.json", "hold": true})");
    const std::string link = "weibo.com/1850000001/" + sinaMid(post->aid);
    ASSERT_TRUE(t::typeInto(*screen->userName, link));
    t::tapPicture("mwb_url_Ok.png");
    ASSERT_TRUE(screen->isResolving());
    // The request has to be at the server before the view is let go, so that it is the answer, not
    // the question, that meets the missing view.
    ASSERT_TRUE(t::waitFor([&] { return queriesTo(screens.standIn, "sina_v2", "/2/statuses/queryid.json").size() == 1; }));

    ASSERT_TRUE(hftest::coverAndLetGo(*screen));
    screens.standIn.release();
    // The answer is handled with no view to draw on; the controller has to keep the status and
    // fill the card when the view is built again.
    ASSERT_TRUE(t::waitFor([&] { return !screen->isResolving(); }));
    ASSERT_TRUE(t::waitForWorkers());
    hftest::uncover(*screen);
    // The rebuilt field is new, so the link in it must come from what the controller kept.
    EXPECT_EQ(screen->userName->text(), link);
    EXPECT_EQ(screen->contentLabel->text(), "山顶见");
    EXPECT_TRUE(screen->recordBtn->isEnabled());
    EXPECT_FALSE(screen->HUD->isShowing());
    EXPECT_TRUE(t::visibleAlerts().empty());
}
