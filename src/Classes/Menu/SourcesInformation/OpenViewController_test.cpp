#include "Classes/Menu/SourcesInformation/OpenViewController.h"

#include <gtest/gtest.h>

TEST(HandOverRecord, CallBackAddressesAreEscapedWholeWithTheSchemeKept) {
    EXPECT_EQ(OpenViewController::callbackAddress("demoapp", OpenViewController::kCompleted),
              "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E6%88%90%E5%8A%9F");
    EXPECT_EQ(OpenViewController::callbackAddress("demoapp", OpenViewController::kCancelled),
              "demoapp://%E4%BF%A1%E6%81%AF%E5%8F%91%E9%80%81%E5%8F%96%E6%B6%88");
}
