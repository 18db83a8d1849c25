/*
 * Exercises the shared kit through its public calls: first refusal while unregistered, then
 * registration, then a mix of accepted and refused input checked against the kit's records. Each
 * test expects to start with no id and empty lists, so state left by another test could break it.
 */
#include "services/ChatShareKit.h"

#include <gtest/gtest.h>

namespace {

using kit::ChatScene;
using kit::ChatSendRequest;
using kit::ChatShareKit;

// Keeps addresses in the order they were told, so the list can be compared directly with the kit's
// own.
struct RecordingDelegate : kit::ChatShareDelegate {
    std::vector<std::string> returned;
    void chatApplicationDidReturn(const std::string& url) override { returned.push_back(url); }
};

TEST(ChatShareKit, HandlesOnlyAddressesOfTheRegisteredApplication) {
    auto& kit = ChatShareKit::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(kit.handleOpenURL("wxdemo123://pay", delegate)) << "nothing is registered yet";

    kit.registerApp("wxDemo123");
    struct Case {
        std::string url;
        bool handled;
    };
    // Only the scheme decides, whatever its case: the id in a path does not count, and text
    // without a scheme is refused.
    for (const Case& c : std::vector<Case>{{"wxdemo123://platformId=wechat", true},
                                           {"WXDEMO123://x", true},
                                           {"other://share?text=1", false},
                                           {"https://example.com/wxdemo123", false},
                                           {"not a url", false},
                                           {"", false}})
        EXPECT_EQ(kit.handleOpenURL(c.url, delegate), c.handled) << c.url;
    // Two of the six addresses match, so exactly those two arrive, with their original spelling.
    EXPECT_EQ(delegate->returned, (std::vector<std::string>{"wxdemo123://platformId=wechat", "WXDEMO123://x"}));
    EXPECT_EQ(kit.handledURLs(), delegate->returned);
}

TEST(ChatShareKit, KeepsWhatWouldBeSent) {
    auto& kit = ChatShareKit::shared();
    ChatSendRequest request;
    request.message = {"来自鹤帆助手-小明", "正文", gfx::Image::blank(4, 4), "http://127.0.0.1:1/api/?mod=detail"};
    request.scene = ChatScene::Timeline;
    EXPECT_FALSE(kit.sendRequest(request)) << "not registered";

    kit.registerApp("wxdemo");
    EXPECT_TRUE(kit.sendRequest(request));
    // Differs from the accepted request only in its page address, so that alone explains the
    // refusal.
    ChatSendRequest noPage = request;
    noPage.message.webpageUrl.clear();
    EXPECT_FALSE(kit.sendRequest(noPage));

    const auto sent = kit.sentRequests();
    // Stops the test here on a mismatch, since indexing an empty list below would be undefined;
    // one entry also shows that neither refusal was recorded.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.title, "来自鹤帆助手-小明");
    EXPECT_EQ(sent[0].message.webpageUrl, "http://127.0.0.1:1/api/?mod=detail");
    EXPECT_EQ(sent[0].scene, ChatScene::Timeline);
    EXPECT_FALSE(sent[0].textOnly);
    EXPECT_EQ(sent[0].message.thumbnail->pixelWidth(), 4);
}

}  // namespace
