#pragma once

#include "graphics/Image.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

// A message carrying a web page: the card the chat application shows, and the page it opens.
struct ChatWebPageMessage {
    std::string title;
    std::string description;
    gfx::Image::Ptr thumbnail;
    std::string webpageUrl;
};

enum class ChatScene { Session = 0, Timeline = 1 };  // a chat, or the friends' circle

struct ChatSendRequest {
    bool textOnly = false;
    std::string text;  // with textOnly
    ChatWebPageMessage message;
    ChatScene scene = ChatScene::Session;
};

// Told when the chat application hands control back through an address of ours.
class ChatShareDelegate {
public:
    virtual ~ChatShareDelegate() = default;
    virtual void chatApplicationDidReturn(const std::string& /*url*/) {}
};

// The chat application's share kit. The chat application itself is not on this machine: what would be sent
// is kept in a list the application and its tests can read. Safe from any thread.
class ChatShareKit {
public:
    static ChatShareKit& shared();

    void registerApp(const std::string& appId);
    std::string appId() const;

    // An address whose scheme is the registered application id belongs to the chat application's hand-back and
    // is handled (the delegate is told); any other address is not.
    bool handleOpenURL(const std::string& url, const std::weak_ptr<ChatShareDelegate>& delegate);

    // Whether the request was taken: the kit must be registered, and a web-page message needs a page address.
    bool sendRequest(const ChatSendRequest& request);

    std::vector<ChatSendRequest> sentRequests() const;
    std::vector<std::string> handledURLs() const;
    void clearRecords();

private:
    ChatShareKit() = default;

    mutable std::mutex mutex_;
    std::string appId_;
    std::vector<ChatSendRequest> sent_;
    std::vector<std::string> handled_;
};

}  // namespace kit
