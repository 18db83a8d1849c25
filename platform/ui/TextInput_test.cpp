// Text fields with the virtual keyboard and its notifications.
#include <gtest/gtest.h>

#include "foundation/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

class Guard : public ui::TextFieldDelegate {
public:
    std::vector<ns::TextRange> ranges;
    int returns = 0;
    bool textField_shouldChangeCharactersInRange_replacementString(ui::TextField&, ns::TextRange range,
                                                                    const std::string& text) override {
        ranges.push_back(range);
        return text != "x";
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        ++returns;
        field.resignFirstResponder();
        return true;
    }
};

TEST(TextInput, KeyboardRisesAndFallsWithItsFrameInTheNotifications) {
    auto window = ui::testing::startApplication();
    auto first = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    auto second = std::make_shared<ui::TextField>(gfx::Rect(10, 70, 300, 31));
    window->addSubview(first);
    window->addSubview(second);
    std::vector<std::string> seen;
    gfx::Rect endFrame;
    std::vector<ns::ObserverToken> tokens;
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                             ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification})
        tokens.push_back(ns::NotificationCenter::defaultCenter().addObserver(name, [&](const ns::Notification& n) {
            seen.push_back(n.name);
            endFrame = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndKey);
        }));

    ui::testing::tap(*first);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillShowNotification}));
    EXPECT_EQ(endFrame, gfx::Rect(0, 264, 320, 216));
    ui::testing::advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(seen.back(), ui::kKeyboardDidShowNotification);

    // Moving to another field keeps the keyboard up.
    seen.clear();
    ui::testing::tap(*second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_TRUE(seen.empty());

    // A taller keyboard (a candidate bar) is announced.
    ui::Keyboard::shared().setHeight(252);
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillShowNotification}));
    EXPECT_EQ(endFrame, gfx::Rect(0, 228, 320, 252));

    seen.clear();
    second->resignFirstResponder();
    ui::testing::advance(ui::Keyboard::kAnimationDuration);
    EXPECT_EQ(seen, (std::vector<std::string>{ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}));
    EXPECT_EQ(endFrame.y(), 480);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST(TextInput, TheDelegateSeesUtf16RangesAndMayRefuseAChange) {
    auto window = ui::testing::startApplication();
    auto field = std::make_shared<ui::TextField>(gfx::Rect(10, 30, 300, 31));
    auto guard = std::make_shared<Guard>();
    field->setDelegate(guard);
    window->addSubview(field);

    ASSERT_TRUE(ui::testing::typeInto(*field, "中文😀"));
    EXPECT_EQ(field->text(), "中文😀");
    ASSERT_TRUE(ui::Keyboard::shared().type("x"));
    EXPECT_EQ(field->text(), "中文😀");
    EXPECT_EQ(guard->ranges.back(), (ns::TextRange{4, 0}));
    ui::Keyboard::shared().deleteBackward();
    EXPECT_EQ(guard->ranges.back(), (ns::TextRange{2, 2}));
    EXPECT_EQ(field->text(), "中文");

    ui::Keyboard::shared().pressReturn();
    EXPECT_EQ(guard->returns, 1);
    EXPECT_EQ(field->text(), "中文");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().type("a"));
}

}  // namespace
