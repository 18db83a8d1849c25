#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WeiBoSDK/TencentWeibo/Source.h"

// The letters exchanged with one peer, oldest first.
using LetterThread = std::vector<std::shared_ptr<Source>>;

// The Tencent private letters of one account as conversations, one per peer: the letter lists build it from the
// received and the sent letters, the conversation page adds and removes letters in it. The lists show one row per
// peer in the platform's plain string order, with the more row ("更多") placed by the same order. Main thread only.
class PrivateLetterConversations {
public:
    static constexpr const char* kMoreKey = "更多";

    // The peer of a received letter is its sender, of a sent letter its recipient.
    static std::string peerOf(const Source& letter, bool sent);

    // Files the letter under the peer before the first letter of the same time or later.
    void place(std::shared_ptr<Source> letter, const std::string& peer);
    // The peer's letters; null when there is no conversation with the peer.
    std::shared_ptr<LetterThread> thread(const std::string& peer) const;
    // The peer's letters, a new empty conversation when there is none yet.
    std::shared_ptr<LetterThread> threadCreating(const std::string& peer);
    // Forgets the peer's conversation once its last letter has gone.
    void removeIfEmpty(const std::string& peer);

    // The rows' keys: the peers sorted, with kMoreKey among them while the more row shows.
    std::vector<std::string> keyArray() const;
    void setMore(bool more) { more_ = more; }
    bool more() const { return more_; }
    bool empty() const { return threads_.empty(); }
    void clear();

    // The title of a conversation: the first letter's recipient nickname, or its sender's when it has none.
    static std::string nickNameOf(const LetterThread& letters);

private:
    struct Entry {
        std::string peer;
        std::shared_ptr<LetterThread> letters;
    };
    std::vector<Entry> threads_;
    bool more_ = false;

    const Entry* find(const std::string& peer) const;
};

// The paging cursors of one stream of letters (received or sent). A refresh asks for the first page, then for
// letters newer than the newest seen; a more asks for letters older than the oldest seen. The cursors move only
// when a page brought letters.
class LetterStreamCursor {
public:
    struct Request {
        int pageflag = 0;
        std::string pagetime;
        std::string lastid;
    };

    Request refreshRequest() const { return {pageflag, pagetimebegin, startid}; }
    Request moreRequest() const { return {pageflagNext, pagetimeEnd, lastid}; }
    void afterRefresh(const LetterThread& page);
    void afterMore(const LetterThread& page);

    int pageflag = 0;
    std::string pagetimebegin = "0";
    std::string startid = "0";
    int pageflagNext = 0;
    std::string pagetimeEnd = "0";
    std::string lastid = "0";
};
