#include "Classes/Menu/SourcesInformation/OpenViewController.h"

#include <gtest/gtest.h>

TEST(HandOverRecord, TakesFivePartsAsWrittenAndRefusesTheRest) {
    const auto record = OpenViewController::recordFromUrl("revodez://春天来了%20+花+pic/1.jpg+jpg+demoapp+extra");
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["content"].stringValue(), "春天来了%20");
    EXPECT_EQ((*record)["picture"]["name"].stringValue(), "花");
    EXPECT_EQ((*record)["picture"]["path"].stringValue(), "pic/1.jpg");
    EXPECT_EQ((*record)["picture"]["type"].stringValue(), "jpg");
    EXPECT_EQ((*record)["picture"].size(), 3u);
    EXPECT_EQ((*record)["openurl"].stringValue(), "demoapp");

    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"revodez://text++++my.app-2", true},      // empty parts are parts
        {"revodez://text+name+path+type+x+y", true},
        {"revodez://text+name+path+type", false},  // too few parts
        {"revodez://", false},
        {"other://text+name+path+type+demoapp", false},
        {"revodez://text+name+path+type+http", false},
        {"revodez://text+name+path+type+HTTPS", false},
        {"revodez://text+name+path+type+file", false},
        {"revodez://text+name+path+type+revodez", false},
        {"revodez://text+name+path+type+2app", false},
        {"revodez://text+name+path+type+", false},
        {"revodez://text+name+path+type+app/x", false},
        {"revodez://text+name+path+type+app:evil", false},
        {"revodez://text+name+path+type+应用", false},
    };
    for (const auto& c : cases) EXPECT_EQ(OpenViewController::recordFromUrl(c.url).has_value(), c.accepted) << c.url;
}

TEST(HandOverRecord, CallBackAddressesAreEscapedWholeWithTheSchemeKept) {
    EXPECT_EQ(OpenViewController::callbackAddress("demoapp", OpenViewController::kCompleted),
              "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E6%88%90%E5%8A%9F");
    EXPECT_EQ(OpenViewController::callbackAddress("demoapp", OpenViewController::kCancelled),
              "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E5%8F%96%E6%B6%88");
}
