// The place of a post against the stand-in's map service: a fix named by the look-up, the place picker, removing
// the place, the place beside the tools once the keyboard is down, the two failures (no name for the place, no fix
// at all), and a fix at 0, 0 that is sent as no place.
#include "composer/ComposerFixture.h"

#include "Classes/Menu/Sent/LbsMapViewController.h"
#include "services/LocationProvider.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"

namespace {

namespace t = ui::testing;

struct Place : composertest::ComposerScreen {
    // The place button is known by its type alone: the first rounded button in the view wins.
    // Callers dereference the result, so the button has to stay in the view tree even while it is
    // hidden.
    ui::Button* placeButton() {
        for (auto* button : t::findAll<ui::Button>(*composer->view()))
            if (button->buttonType() == ui::ButtonType::RoundedRect) return button;
        return nullptr;
    }
    // A failed ASSERT returns from this helper only, not from the test that called it. The
    // streamed picture name tells which tool was missing.
    void tapTool(const char* picture) {
        closeKeyboard();
        auto* tool = t::findByImage(*composer->view(), gfx::imageNamed(picture));
        ASSERT_NE(tool, nullptr) << picture;
        t::tap(*tool);
    }
    // The fixed text for a missing alert makes the caller's comparison fail with a readable
    // message instead of reading back() of an empty list.
    std::string alertShown() {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        return message;
    }
    // A picture that is missing or not on a button counts as disabled, so only a true result
    // proves that the button was found.
    bool timingEnabled() {
        auto* timing = dynamic_cast<ui::Button*>(t::findByImage(*composer->view(), gfx::imageNamed("19_2_1.png")));
        return timing && timing->isEnabled();
    }
};

TEST_F(Place, AFixIsNamedByTheMapServiceAndThePickerChangesIt) {
    kit::LocationProvider::setSource(kit::LocationSource::at(39.98, 116.31));
    tapTool("1_12.png");
    ASSERT_TRUE(t::waitFor([&] { return t::isShown(*placeButton()); }));
    const std::string first = placeButton()->currentTitle();
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(timingEnabled()) << "a place and a timed post exclude each other";

    t::tap(*placeButton());
    t::advance(1.0);
    auto picker = std::dynamic_pointer_cast<LbsMapViewController>(stack().topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->mapView()->annotations().size(), 1u);
    auto pin = std::dynamic_pointer_cast<DisplayMap>(picker->mapView()->annotations()[0]);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->title(), first) << "the pin carries the place's name";
    EXPECT_EQ(pin->coordinate().latitude, picker->lat);
    ASSERT_GE(picker->locarray.size(), 2u);
    const std::string chosen = picker->locarray[std::size_t{1}]["name"].stringValue();
    // Row 1 needs the two entries asserted above, and its name was read before the selection
    // closes the picker.
    picker->tableView_didSelectRowAtIndexPath(*picker->table(), {0, 1});
    t::advance(1.0);
    EXPECT_EQ(stack().topViewController(), composer);
    EXPECT_EQ(placeButton()->currentTitle(), chosen);

    // The location button now offers to remove the place.
    tapTool("1_12.png");
    ASSERT_EQ(alertShown(), "是否删除位置信息?");
    t::pressAlertButton("确定");
    EXPECT_FALSE(t::isShown(*placeButton()));
    EXPECT_TRUE(timingEnabled());
}

TEST_F(Place, AfterTheTargetsAreChosenThePlaceLeavesTheToolsUncovered) {
    kit::LocationProvider::setSource(kit::LocationSource::at(39.98, 116.31));
    tapTool("1_12.png");
    ASSERT_TRUE(t::waitFor([&] { return t::isShown(*placeButton()); }));
    chooseAllAccounts();
    t::settle();
    ASSERT_TRUE(t::isShown(*placeButton()));
    ui::View& root = *composer->view();
    // Both rectangles are converted to the root view's coordinates, because frames under different
    // parents cannot be compared directly.
    const gfx::Rect place = placeButton()->convertRect(placeButton()->bounds(), &root);
    for (const char* tool : {"1_12.png", "1_16.png", "1_13.png", "1_15.png", "1_14.png"}) {
        ui::View* button = t::findByImage(root, gfx::imageNamed(tool));
        ASSERT_NE(button, nullptr) << tool;
        EXPECT_FALSE(place.intersects(button->convertRect(button->bounds(), &root))) << tool;
    }
    // The picture button answers its tap.
    t::tap(*t::findByImage(root, gfx::imageNamed("1_16.png")));
    EXPECT_FALSE(t::visibleActionSheets().empty());
}

TEST_F(Place, APlaceWithoutANameOrWithoutAFixIsNoPlace) {
    // The reply is a success by its status and its error code and holds nothing but poilist, so
    // the alert expected below comes from an answer that names no place, not from a refused
    // request.
    standIn.script("map_host", R"({"path": "/rgeoc/", "status": 200,
        "body": "{\"info\":{\"error\":0},\"detail\":{\"poilist\":[{\"name\":\"A\",\"pointx\":\"116.3\",\"pointy\":\"39.9\"}]}}"})");
    kit::LocationProvider::setSource(kit::LocationSource::at(39.98, 116.31));
    tapTool("1_12.png");
    EXPECT_EQ(alertShown(), "定位失败,请确认您的网络状况是否良好。");
    t::pressAlertButton("确定");
    EXPECT_FALSE(t::isShown(*placeButton()));
    EXPECT_TRUE(timingEnabled());

    kit::LocationProvider::setSource(kit::LocationSource::failing());
    tapTool("1_12.png");
    EXPECT_EQ(alertShown(), "定位失败,请检查是否开启定位服务。您可以在 设置→定位服务 中开启");
    t::pressAlertButton("确定");
    EXPECT_TRUE(timingEnabled());
    EXPECT_FALSE(composer->isSending());
}

TEST_F(Place, AFixAtLatitudeAndLongitudeZeroIsSentAsNoPlace) {
    kit::LocationProvider::setSource(kit::LocationSource::at(0, 0));
    tapTool("1_12.png");
    // Waiting for either outcome lets a failed look-up end the wait at once; the next line then
    // prints its alert.
    ASSERT_TRUE(t::waitFor([&] { return t::isShown(*placeButton()) || !t::visibleAlerts().empty(); }));
    ASSERT_TRUE(t::visibleAlerts().empty()) << alertShown();
    ASSERT_TRUE(t::typeInto(*composer->textView(), "零度零度"));
    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    const auto sent = composertest::received(standIn, "sina_v2", "/statuses/update.json");
    ASSERT_EQ(sent.size(), 1u);
    // The place button was shown for this fix, yet neither coordinate may appear in the request.
    EXPECT_FALSE(composertest::has(sent[0], "lat=")) << sent[0];
    EXPECT_FALSE(composertest::has(sent[0], "long=")) << sent[0];
}

}  // namespace
