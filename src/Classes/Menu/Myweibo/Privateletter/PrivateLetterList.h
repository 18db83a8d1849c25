#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterConversations.h"
#include "Share_View/ListLoads.h"

class RefreshListSupport;
namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

// What the two letter lists share: the conversations of the current Tencent account built from the received and
// the sent letters, both streams paged together (a refresh asks for newer letters, a more for older ones), and the
// conversation rows. A load fetches both pages on a worker and merges them on the main thread only while the
// account and the list are still the ones it was asked for; a reset drops the loads still running. Sina accounts
// have no letters. Main thread only.
class PrivateLetterList : public std::enable_shared_from_this<PrivateLetterList> {
public:
    enum LoadKind { kRefresh = 0, kMore = 1 };
    static constexpr int kPageSize = 20;
    static constexpr double kRowHeight = 60;
    static constexpr const char* kSinaRefused = "新浪暂不提供私信功能";

    // `ended` runs on the main thread after each load, merged or dropped.
    explicit PrivateLetterList(std::function<void()> ended) : ended_(std::move(ended)) {}

    // Starts a load for a Tencent account; false (nothing started) for any other account.
    bool beginLoadData(int kind);
    bool isLoading() const { return loads_.isLoading(); }
    // Cursors back to the first pages, conversations emptied, running loads dropped; remembers the current account.
    void reset();

    // The account the conversations belong to.
    const std::string& accountRemeber() const { return accountRemeber_; }
    bool accountChanged() const { return accountRemeber_ != ListLoads::currentAccount(); }

    const std::shared_ptr<PrivateLetterConversations>& conversations() const { return conversations_; }
    // Rebuilt from the conversations before the table reloads.
    void rebuildKeys() { keyArray_ = conversations_->keyArray(); }
    const std::vector<std::string>& keyArray() const { return keyArray_; }
    int rowCount() const { return static_cast<int>(keyArray_.size()); }
    bool isMoreRow(int row) const;
    // The conversation's peer at a row; "" for the more row or a row out of range.
    std::string peerAt(int row) const;
    // The more row of `list`, or a conversation row showing the conversation's newest letter.
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, int row, RefreshListSupport& list) const;

    static bool accountIsTencent();

private:
    struct Pages {
        std::optional<SourceList> received;
        std::optional<SourceList> sent;
    };
    std::function<void()> ended_;
    std::shared_ptr<PrivateLetterConversations> conversations_ = std::make_shared<PrivateLetterConversations>();
    std::vector<std::string> keyArray_;
    LetterStreamCursor received_;
    LetterStreamCursor sent_;
    ListLoads loads_;
    // No account's letters are loaded yet, so the first showing loads them (or tells a Sina account it has none).
    std::string accountRemeber_;

    void merge(int kind, Pages pages);
    void mergeStream(const std::optional<SourceList>& page, bool sent, LetterStreamCursor& cursor, int kind);
};
