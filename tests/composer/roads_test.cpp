// The roads of a post besides the immediate broadcast, against the stand-in: the timed broadcast with its one
// upload, a picture upload that fails a timed post, the immediate post to the current account with and without a
// place, the timed post of a picture already on the image host or on another host, a picture that cannot be had
// or written, and the size a picture address may give.
#include "composer/ComposerFixture.h"

#include "Classes/Menu/Sent/SentPicture.h"
#include "Settings/BuildSettings.h"
#include "foundation/Crypto.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/testing/ConfigurationChange.h"
#include "graphics/testing/PixelTesting.h"
#include "services/DownloadLimits.h"

#include <map>

namespace {

using composertest::has;
using composertest::received;
namespace t = ui::testing;

using Roads = composertest::ComposerScreen;

// The form fields of a request logged as text: the body after the headers.
std::string body(const std::string& request) { return request.substr(request.rfind('\n') + 1); }

TEST_F(Roads, ATimedBroadcastUploadsThePictureOnceAndStoresOnePostPerSinaOrTencentAccount) {
    const auto data = OverallData::sharedOverallData();
    composer->setDataImage(gfx::Image::blank(40, 30)->jpegData(0.9));
    composer->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3 * 3600);
    ASSERT_TRUE(t::typeInto(*composer->textView(), "三小时后见"));
    chooseAllAccounts();
    standIn.clearLog();
    tapSend();
    const std::string expected = label(data->sinaAccountList(), "nickname") + ":定时发送成功\n" +
                                 label(data->tencentAccountList(), "nickname") + ":定时发送成功\n" +
                                 label(data->easeyAccountList(), "bind_nickname") + ":发送失败！\n" +
                                 label(data->souhuAccountList(), "bind_nickname") + ":发送失败！\n";
    EXPECT_EQ(alertAfterSend(), expected);

    const auto uploads = received(standIn, "product_api", "/timer/index.php");
    ASSERT_EQ(uploads.size(), 1u);
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_TRUE(has(saves[0], "type=sina"));
    EXPECT_TRUE(has(body(saves[0]), "account=1850000001"));
    EXPECT_TRUE(has(saves[1], "type=tencent"));
    EXPECT_TRUE(has(body(saves[1]), "account=linxiaoyu"));
    for (const auto& save : saves) {
        EXPECT_TRUE(has(body(save), "istimer=1"));
        EXPECT_TRUE(has(body(save), "uploadpic=weibo"));
    }
    EXPECT_TRUE(received(standIn, "netease", "/statuses/update.json").empty());
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
}

TEST_F(Roads, AFailedPictureUploadFailsTheTimedPostAndStoresNothing) {
    const auto data = OverallData::sharedOverallData();
    // Timed for the current (Sina) account alone, then for every account: the upload goes to the timed-post
    // application of the service it is for, the Sina one or the Tencent one that a broadcast uses.
    for (const bool broadcast : {false, true}) {
        const std::string upload = broadcast ? "/timer/index.php" : "/time/index.php";
        standIn.script("product_api_host", R"({"path": ")" + upload + R"(", "status": 500, "body": "x"})");
        composer->setDataImage(gfx::Image::blank(40, 30)->jpegData(0.9));
        composer->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3600);
        composer->textView()->setText("");
        ASSERT_TRUE(t::typeInto(*composer->textView(), "图片没传上去"));
        if (broadcast) chooseAllAccounts();
        standIn.clearLog();
        tapSend();
        const std::string expected = !broadcast ? std::string("网络异常")
                                                : label(data->sinaAccountList(), "nickname") + ":网络异常\n" +
                                                      label(data->tencentAccountList(), "nickname") + ":网络异常\n" +
                                                      label(data->easeyAccountList(), "bind_nickname") + ":发送失败！\n" +
                                                      label(data->souhuAccountList(), "bind_nickname") + ":发送失败！\n";
        EXPECT_EQ(alertAfterSend(), expected) << broadcast;
        ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
        EXPECT_EQ(received(standIn, "product_api", upload).size(), 1u) << broadcast;
        EXPECT_TRUE(received(standIn, "product_api", "/api/index.php").empty()) << broadcast;
        EXPECT_EQ(composer->textView()->text(), "图片没传上去") << broadcast;
        EXPECT_TRUE(composer->dataImage()) << broadcast;
    }
}

TEST_F(Roads, AnImmediatePostCarriesItsPlaceOnlyWhenItHasOne) {
    ASSERT_TRUE(t::typeInto(*composer->textView(), "没有位置的一条"));
    tapSend();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    auto sent = received(standIn, "sina_v2", "/statuses/update.json");
    ASSERT_EQ(sent.size(), 1u);
    std::map<std::string, std::string> form;
    for (const auto& [name, value] : ns::parseQueryString(body(sent[0])))
        form[ns::percentDecode(name).value_or(name)] = value;
    EXPECT_EQ(form["access_token"], "sina-access-1850000001");
    EXPECT_EQ(form["status"], "没有位置的一条");
    EXPECT_FALSE(form.contains("lat"));
    EXPECT_FALSE(form.contains("long"));
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
}

TEST_F(Roads, ATimedPostOfALibraryPictureRefersToItWithoutUploading) {
    // A picture the image host keeps.
    const auto stored = Service::sentPic_nType(gfx::Image::blank(20, 20)->jpegData(0.9), 1);
    ASSERT_TRUE(stored);
    const std::string host = BuildSettings::shared().string("product_image_host");
    ns::NotificationCenter::defaultCenter().post("RefreshPicture", {}, ns::Value(host + "/attachment/" + *stored));
    composer->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3600);
    ASSERT_TRUE(t::typeInto(*composer->textView(), "图库里的一张"));
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "定时发送成功！");
    EXPECT_TRUE(received(standIn, "product_api", "/time/index.php").empty());
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(has(body(saves[0]), "uploadpic=" + ns::percentEscape(*stored, ns::EscapeFlavour::Unreserved)));
    ASSERT_TRUE(t::waitFor([&] { return composer->textView()->text().empty(); }));
}

TEST_F(Roads, APictureThatCannotBeHadFailsTheSendAndKeepsThePost) {
    for (const std::string& address : {std::string("file:///etc/passwd"),
                                      standIn.url("product_image_host", "/attachment/weibo/none.jpg")}) {
        ns::NotificationCenter::defaultCenter().post("RefreshPicture", {}, ns::Value(address));
        composer->textView()->setText("");
        ASSERT_TRUE(t::typeInto(*composer->textView(), "带图的一条"));
        standIn.clearLog();
        tapSend();
        EXPECT_EQ(alertAfterSend(), "图片获取失败，请重试！") << address;
        ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
        EXPECT_EQ(composer->textView()->text(), "带图的一条");
        EXPECT_TRUE(composer->libraryUrl());
        EXPECT_TRUE(received(standIn, "sina_v2", "/statuses/update.json").empty()) << "never without its picture";
    }
}

TEST_F(Roads, ATimedPostOfAPictureFromAnotherHostFetchesAndUploadsIt) {
    // The same path as the image host's library, on another host.
    const std::string jpeg = [] {
        const ns::Bytes bytes = gfx::Image::blank(24, 24)->jpegData(0.9);
        return std::string(bytes.begin(), bytes.end());
    }();
    standIn.script("product_mobile_host", R"({"path": "/attachment/weibo/elsewhere.jpg", "status": 200, "count": 2,
        "headers": [["Content-Type", "image/jpeg"]], "body_base64": ")" + ns::base64Encode(jpeg) + R"("})");
    const std::string address = standIn.url("product_mobile_host", "/attachment/weibo/elsewhere.jpg");
    EXPECT_FALSE(SentPicture::libraryPath(address));
    ns::NotificationCenter::defaultCenter().post("RefreshPicture", {}, ns::Value(address));
    composer->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3600);
    ASSERT_TRUE(t::typeInto(*composer->textView(), "别处的一张"));
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "定时发送成功！");
    ASSERT_EQ(received(standIn, "product_api", "/time/index.php").size(), 1u) << "uploaded";
    const auto saves = received(standIn, "product_api", "/api/index.php");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(has(body(saves[0]), "uploadpic=weibo"));
    EXPECT_FALSE(has(body(saves[0]), "elsewhere"));
}

// The reading stops at the cap and at the deadline: of an endless picture the stand-in gets to send little more
// than the cap (what the connection's buffers hold), and one that trickles in is given up.
TEST_F(Roads, APictureAddressGivesAtMostTenMegabytesInTime) {
    const ns::Bytes jpeg = gfx::Image::blank(24, 24)->jpegData(0.9);
    for (const std::size_t size : {kit::kMaxPictureBytes, kit::kMaxPictureBytes + 1}) {
        // A picture with trailing bytes after its end, which decoders pass over.
        std::string reply(jpeg.begin(), jpeg.end());
        reply.resize(size, '\0');
        standIn.script("product_image_host", R"({"path": "/big.jpg", "status": 200, "body_base64": ")" +
                                                 ns::base64Encode(reply) + R"("})");
        const auto downloaded = SentPicture::download(standIn.url("product_image_host", "/big.jpg"));
        if (size == kit::kMaxPictureBytes) {
            ASSERT_TRUE(downloaded);
            EXPECT_EQ(downloaded->size(), size);
        } else {
            EXPECT_FALSE(downloaded) << size;
        }
    }

    const std::string picture(jpeg.begin(), jpeg.end());
    std::string piece = picture;
    piece.resize(64u << 10, '\0');
    standIn.script("product_image_host", R"({"path": "/endless.jpg", "status": 200, "copies": 4096, "unsized": true,
                                             "body_base64": ")" + ns::base64Encode(piece) + R"("})");
    EXPECT_FALSE(SentPicture::download(standIn.url("product_image_host", "/endless.jpg")));
    const auto log = ns::parseJson(standIn.log("product_image"));
    ASSERT_TRUE(log);
    std::size_t sent = 0;
    for (const ns::Value& request : log->items())
        if (request["path"].stringValue() == "/endless.jpg")
            sent = static_cast<std::size_t>(request["sent"].intValue());
    EXPECT_GT(sent, kit::kMaxPictureBytes);
    EXPECT_LT(sent, 3 * kit::kMaxPictureBytes) << "of " << 4096 * piece.size();

    const ns::test::ConfigurationChange shortDeadline([](ns::Configuration& c) { c.downloadDeadlineSeconds = 0.5; });
    standIn.script("product_image_host", R"({"path": "/trickle.jpg", "status": 200, "trickle": 0.1,
                                             "body_base64": ")" + ns::base64Encode(picture) + R"("})");
    EXPECT_FALSE(SentPicture::download(standIn.url("product_image_host", "/trickle.jpg")));
}

// A picture whose body was cut short is not taken to be sent as far as it goes.
TEST_F(Roads, APictureAddressWhoseBodyIsCutShortGivesNothing) {
    const ns::Bytes jpeg = gfx::Image::blank(24, 24)->jpegData(0.9);
    const std::string picture(jpeg.begin(), jpeg.end());
    for (const auto& [path, body] :
         {std::pair{"/whole.jpg", picture}, {"/cut.jpg", picture.substr(0, picture.size() - 10)}}) {
        standIn.script("product_image_host", R"({"path": ")" + std::string(path) +
                                                 R"(", "status": 200, "body_base64": ")" + ns::base64Encode(body) +
                                                 R"("})");
        EXPECT_EQ(SentPicture::download(standIn.url("product_image_host", path)).has_value(), body == picture) << path;
    }
}

// A picture whose upright form is too long a line to be written: every road refuses it before anything goes out.
TEST_F(Roads, APictureThatCannotBeWrittenFailsTheSendAndKeepsThePost) {
    const auto jpeg = gfx::testing::jpegTooLongToTurn();
    const ns::Bytes picture(jpeg.begin(), jpeg.end());
    for (const std::string road : {"now", "timed", "broadcast"}) {
        composer->setDataImage(picture);
        if (road == "timed") composer->CustomTimingPickerBtnClicked(2, ns::Clock::now() + 3600);
        composer->textView()->setText("");
        ASSERT_TRUE(t::typeInto(*composer->textView(), "一条线"));
        if (road == "broadcast") chooseAllAccounts();
        standIn.clearLog();
        tapSend();
        EXPECT_EQ(alertAfterSend(), "图片获取失败，请重试！") << road;
        ASSERT_TRUE(t::waitFor([&] { return !composer->isSending(); }));
        EXPECT_EQ(composer->textView()->text(), "一条线") << road;
        EXPECT_TRUE(composer->dataImage()) << road;
        const auto log = ns::parseJson(standIn.log());
        ASSERT_TRUE(log);
        // Nothing went out; pictures the screens show may still be fetched.
        for (const ns::Value& request : log->items())
            if (request["service"].stringValue() != "product_image")
                ADD_FAILURE() << road << ": " << request["service"].stringValue() << request["path"].stringValue();
    }
}

}  // namespace
