#pragma once

// The demo user logged in against the stand-in with the Sina account current, the device in Berlin (whose days
// are not the product server's China days) and the stand-in at one fixed moment, and the record screens' steps as
// a person takes them.

#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "Classes/Menu/Sent/TimedMoment.h"
#include "composer/ComposerFixture.h"
#include "foundation/Clock.h"
#include "foundation/Text.h"
#include "Classes/Menu/sentRecord/TimedRecordPages.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace recordstest {

namespace t = ui::testing;
using composertest::has;
using composertest::received;

// The device's clock: 2027-03-10 10:00 in Berlin (17:00 in China), a day the demo world has no timed posts on. The
// stand-in keeps its own time (its tokens stay valid) until a test lets time pass there.
constexpr double kMorning = 1804669200;

// A form field of a logged request's body.
inline std::string field(const std::string& request, const std::string& name) {
    for (const auto& [key, value] : ns::parseQueryString(request.substr(request.rfind('\n') + 1)))
        if (key == name) return value;
    return "(none)";
}

// The days and pages that logged record-list requests asked for, as "yyyy-MM-dd/page".
inline std::vector<std::string> daysAsked(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const auto& request : requests) out.push_back(field(request, "date") + "/" + field(request, "page"));
    return out;
}

struct RecordsScreen : composertest::ComposerScreen {
    void SetUp() override {
        ::setenv("TZ", "Europe/Berlin", 1);
        ns::Clock::set(kMorning);
        composertest::ComposerScreen::SetUp();
    }

    // A timed post of the Sina account stored on the product server for half past `hour` on the device's
    // 2027-03-10, as the composer stores it: on the server's China clock.
    void storeTimedPost(const std::string& text, int hour, const std::string& picture = "") {
        const auto moment = TimedMoment::fromText(fmt::format("2027-03-10,{:02},30", hour))->onServer();
        std::string error;
        ASSERT_TRUE(Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
            "1850000001", text, picture, moment.date(), moment.hour(), moment.minute(), 1, "1", &error))
            << error;
    }
    // A picture uploaded for timed posts; its reference ("weibo/…").
    std::string uploadPicture() {
        const auto reference = Service::sentPic_nType(gfx::Image::blank(40, 30)->jpegData(0.9), 1);
        return reference.value_or("");
    }
    // The stand-in's world moved on to that long after the morning, its due timed posts sent.
    void letTimePass(double seconds) {
        standIn.setClock(static_cast<std::int64_t>(kMorning + seconds));
        standIn.tick();
    }

    // A list's rows as "content|status", the more row as "更多".
    static std::vector<std::string> rowTexts(const TimedRecordPages& pages) {
        std::vector<std::string> out;
        for (std::size_t row = 0; row < pages.rowCount(); ++row) {
            const ns::Value* record = pages.recordAt(row);
            out.push_back(record ? (*record)["content"].stringValue() + "|" + (*record)["status"].stringValue()
                                 : "更多");
        }
        return out;
    }
    // Taps a row of a list as a person does, once a closing editor's sheet has gone down.
    static void tapRow(ui::TableView& table, int row) {
        t::advance(1.0);
        table.scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
        t::settle();
        auto cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        t::tap(*cell);
        t::settle();
    }
    // The shown action sheet's button titles, in order.
    static std::vector<std::string> sheetButtons() {
        const auto sheets = t::visibleActionSheets();
        if (sheets.empty()) return {};
        std::vector<std::string> titles;
        for (int i = 0; i < sheets.back()->numberOfButtons(); ++i) titles.push_back(sheets.back()->buttonTitleAtIndex(i));
        return titles;
    }
    // Taps an editor's send item, closing the keyboard first when its confirm item stands there.
    static void save(ui::ViewController& editor) {
        auto right = editor.navigationItem().rightBarButtonItem();
        if (right->title() != "发送") t::tap(*right->customView());
        t::tap(*editor.navigationItem().rightBarButtonItem()->customView());
    }
    // Saves an editor as a person does and answers its alert, which must say it saved; the one save request.
    std::string saveOnce(ui::ViewController& editor) {
        standIn.clearLog();
        save(editor);
        EXPECT_EQ(alertAfterSend(), "发送成功");
        const auto saves = received(standIn, "product_api", "/api/index.php");
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? std::string() : saves[0];
    }
};

}  // namespace recordstest
