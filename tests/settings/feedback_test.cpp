// The feedback screen opened from the settings row as a person uses it against the stand-in.
#include "Classes/Menu/FeedbackViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Crypto.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "graphics/NamedImages.h"
#include "settings/SettingsFixture.h"
#include "ui/BarButtonItem.h"
#include "ui/Device.h"
#include "ui/Keyboard.h"
#include "ui/NavigationBar.h"
#include "ui/TextView.h"

namespace {

namespace t = ui::testing;
using settingstest::Settings;

// The system version is read at run time, so the expected text holds on whatever version the test
// device reports. The mention follows 版 directly, without a space, as the screen writes it.
std::string expectedText(const char* mention) {
    return "#鹤帆助手手机版反馈#(ios" + ui::Device::systemVersion() + ")1.60版" + mention;
}

// Whether any service received a post whose text holds `part`.
bool posted(hftest::StandIn& standIn, const std::string& part) {
    // The caller need not know which service the account in use belongs to: each log is searched,
    // and one that does not parse is passed over.
    for (const char* service : {"sina_v1", "sina_v2", "tencent_api"}) {
        const auto log = ns::parseJson(standIn.log(service));
        if (!log) continue;
        for (const ns::Value& entry : log->items()) {
            // Bodies are logged as base64 around a form-encoded string. One that does not decode
            // counts as empty and matches nothing. Both keys are accepted because the name of the
            // text field depends on the service.
            const std::string body = ns::base64Decode(entry["body_base64"].stringValue()).value_or("");
            for (const auto& [key, value] : ns::parseQueryString(body))
                if ((key == "status" || key == "content") && value.find(part) != std::string::npos) return true;
        }
    }
    return false;
}

TEST(Feedback, TheRowOpensAPrefilledPostThatGoesOutAtOnceAndComesBackFresh) {
    Settings settings;
    settings.tap("意见反馈");
    auto feedback = std::dynamic_pointer_cast<FeedbackViewController>(settings.stack().topViewController());
    ASSERT_TRUE(feedback);
    // The mention depends on the service of the account in use, where type 1 stands for the Sina
    // side.
    const bool sina = OverallData::sharedOverallData()->nUsedType() == 1;
    const std::string fresh = expectedText(sina ? "@鹤帆助手手机版" : "@hefan-app");
    ui::TextView& text = *feedback->textView();
    EXPECT_EQ(text.text(), fresh);
    EXPECT_TRUE(text.isFirstResponder());
    // No timing, identity or broadcast here.
    EXPECT_FALSE(t::findByImage(*feedback->view(), gfx::imageNamed("19_2_1.png")));

    t::tap(*t::findByImage(*feedback->view(), gfx::imageNamed("1_15.png")));
    // The picture button adds both signs and leaves the caret between them. Selection counts
    // UTF-16 units, not bytes: 很 is three bytes in UTF-8 but one unit, so a byte length would put
    // the expected caret too far right.
    EXPECT_EQ(text.text(), fresh + "##");
    EXPECT_EQ(text.selectedRange().location, ns::utf16Length(fresh) + 1);
    // The keyboard stays up: the words go between the two signs.
    ASSERT_TRUE(text.isFirstResponder());
    // Typing goes through the shared keyboard to the first responder, so the words land at the
    // caret the button left.
    ASSERT_TRUE(ui::Keyboard::shared().type("很好用"));
    t::settle();
    EXPECT_EQ(text.text(), fresh + "#很好用#");

    auto send = feedback->navigationItem().rightBarButtonItem();
    ASSERT_EQ(send->title(), "发送");
    t::tap(*send->customView());
    EXPECT_EQ(Settings::answerAlert("确定"), "发送成功！");
    // The send ends on the main thread after the alert.
    ASSERT_TRUE(t::waitFor([&] { return !feedback->isSending(); }));
    // Only the typed words are looked for, which the prefilled text does not hold, so a post
    // without the edit would not pass.
    EXPECT_TRUE(posted(settings.standIn, "#很好用#"));
    // A successful send keeps the screen open and puts the prefilled text back, without the topic
    // just posted.
    EXPECT_EQ(settings.stack().topViewController(), feedback);
    EXPECT_EQ(text.text(), fresh);

    settings.back();
    EXPECT_NE(settings.stack().topViewController(), feedback);
}

TEST(Feedback, AnotherAccountGetsItsOwnServicesMentionAndAPickerKeepsTheEdits) {
    Settings settings;
    settings.tap("意见反馈");
    auto feedback = std::dynamic_pointer_cast<FeedbackViewController>(settings.stack().topViewController());
    ASSERT_TRUE(feedback);
    ASSERT_TRUE(t::typeInto(*feedback->textView(), " 加油"));
    // Read back instead of composed, so the later check does not depend on where the typing put
    // its words.
    const std::string edited = feedback->textView()->text();
    // Another screen covers it and goes.
    settings.stack().pushViewController(std::make_shared<ui::ViewController>(), false);
    t::settle();
    // Coming back makes the screen appear a second time, and that must not fill the text in again.
    settings.stack().popViewController(false);
    t::settle();
    EXPECT_EQ(feedback->textView()->text(), edited);

    auto data = OverallData::sharedOverallData();
    const bool sina = data->nUsedType() == 1;
    // The first account of the service not in use, so that the expected mention has to change with
    // it.
    const ns::Value other = (sina ? data->tencentAccountList() : data->sinaAccountList())[std::size_t{0}];
    ASSERT_TRUE(other.isDictionary());
    // As the account switcher does it.
    data->setUsingAccount(other);
    data->setUsingAccount_AccountSourceDic(other, ns::Value());
    // Posted after the account is set, because the screen takes the new name and mention when it
    // hears this. Unlike the covering screen above, a change of account drops the edits.
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
    t::settle();
    EXPECT_EQ(feedback->userName(), other["name"].stringValue());
    EXPECT_EQ(feedback->textView()->text(), expectedText(sina ? "@hefan-app" : "@鹤帆助手手机版"));
}

}  // namespace
