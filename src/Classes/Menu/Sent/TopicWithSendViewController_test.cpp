#include "Classes/Menu/Sent/TopicWithSendViewController.h"

#include <gtest/gtest.h>

#include "Classes/Menu/Sent/SentViewController.h"
#include "Share_Logic/OverallData.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// The composer's topic button with recent topics stored: the picker lists "插入新话题" and them, and a chosen row
// goes back to the composer and writes the topic at the end of the text.
TEST(TopicPicker, AChosenRowWritesItsTopicIntoTheComposer) {
    auto window = t::startApplication();
    auto data = OverallData::sharedOverallData();
    data->setUsedUser(ns::Value::dictionary({{"name", "linxiaoyu"}, {"nickname", "林小雨"}, {"type", "QQ"}}));
    data->setNUsedType(0);
    ns::UserDefaults::standard().setObject("topicContent_linxiaoyu", ns::Value::array({"美食分享", "随手拍"}));
    std::shared_ptr<void> object;
    ns::NotificationCenter::defaultCenter().addObserver(window, "AddTopic",
                                                        [&](const ns::Notification& notice) { object = notice.object; });

    auto composer = std::make_shared<SentViewController>();
    auto stack = std::make_shared<ui::NavigationController>(composer);
    window->setRootViewController(stack);
    t::settle();

    // The cursor stands after a chosen topic, and between the two signs of an empty one.
    struct Case {
        const char* row;
        const char* text;
        std::size_t cursor;
    };
    for (const Case c : {Case{"随手拍", "去爬山#随手拍#", 8}, Case{"插入新话题", "去爬山#随手拍###", 9}}) {
        if (std::string(c.row) == "随手拍") composer->textView()->setText("去爬山");
        composer->TopicButtonClick();
        t::advance(1.0);
        auto picker = std::dynamic_pointer_cast<TopicWithSendViewController>(stack->topViewController());
        ASSERT_TRUE(picker);
        for (const char* shown : {"最近使用", "插入新话题", "美食分享", "随手拍"}) EXPECT_TRUE(t::findByText(*window, shown));
        ASSERT_TRUE(t::tapText(c.row));
        t::advance(1.0);
        EXPECT_EQ(stack->topViewController(), composer);
        EXPECT_EQ(composer->textView()->text(), c.text);
        EXPECT_EQ(composer->textView()->selectedRange().location, c.cursor);
        EXPECT_EQ(composer->textView()->selectedRange().length, 0u);
        ASSERT_TRUE(object);
        EXPECT_EQ(*std::static_pointer_cast<std::string>(object), "add");
    }
    OverallData::ClearOverallData();
}

}  // namespace
