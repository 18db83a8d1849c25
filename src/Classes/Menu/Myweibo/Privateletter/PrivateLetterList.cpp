/*
 * Loads the received and the sent letters together and turns them into table rows. A load takes a
 * ticket and both cursors' requests, fetches on a worker, and back on the main thread merges the
 * pages, rebuilds the row keys and reports its end. The row keys are a snapshot while the letters
 * are looked up live by peer, so after any change to the conversations the keys must be rebuilt
 * before the table reads them.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterList.h"

#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/RefreshListSupport.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

namespace {

constexpr int kLettersList = 3;
constexpr const char* kCellIdentifier = "CustomTableCell";

}  // namespace

bool PrivateLetterList::accountIsTencent() { return OverallData::sharedOverallData()->nUsedType() == 0; }

// The conversations are emptied in place, not replaced, so whoever shares the object keeps seeing
// the current one. With fresh cursors the next refresh asks for the first pages, and remembering
// the account makes accountChanged false until the next switch.
void PrivateLetterList::reset() {
    loads_.startOver();
    received_ = {};
    sent_ = {};
    conversations_->clear();
    keyArray_.clear();
    accountRemeber_ = ListLoads::currentAccount();
}

bool PrivateLetterList::beginLoadData(int kind) {
    if (!accountIsTencent() || (kind != kRefresh && kind != kMore)) return false;
    // A refresh supersedes whatever is running, but a more is refused during a load, because its
    // request would start from cursors that load may be about to move.
    if (kind == kMore && loads_.isLoading()) return false;
    if (kind == kRefresh) loads_.startOver();
    const ListLoadTicket ticket = loads_.issue(kLettersList);
    const bool refresh = kind == kRefresh;
    // The requests are copied here on the main thread, so the worker never reads the cursors
    // themselves.
    const auto received = refresh ? received_.refreshRequest() : received_.moreRequest();
    const auto sent = refresh ? sent_.refreshRequest() : sent_.moreRequest();
    auto client = OverallData::sharedOverallData()->tencentWeibo_tools();
    fetchOnWorker<PrivateLetterList, Pages>(
        weak_from_this(),
        [client, received, sent]() -> std::optional<Pages> {
            Pages pages;
            pages.received =
                client->getPrivateMsg_Pagetime_Reqnum_Lastid(received.pageflag, received.pagetime, kPageSize,
                                                             received.lastid);
            pages.sent = client->getPrivateSentMsg_Pagetime_Reqnum_Lastid(sent.pageflag, sent.pagetime, kPageSize,
                                                                          sent.lastid);
            return pages;
        },
        [ticket, kind](PrivateLetterList& self, std::optional<Pages> pages) {
            // finish stands before the test of pages so that the ticket is also closed when the
            // fetch brought nothing. The keys and the end callback follow in either case, so the
            // screen can also end its waiting state after a dropped load.
            if (self.loads_.finish(ticket, kLettersList) && pages) self.merge(kind, std::move(*pages));
            self.rebuildKeys();
            if (self.ended_) self.ended_();
        });
    return true;
}

void PrivateLetterList::merge(int kind, Pages pages) {
    mergeStream(pages.received, false, received_, kind);
    mergeStream(pages.sent, true, sent_, kind);
    // A merged refresh shows the more row even if both pages were empty or failed; a more leaves
    // the row as it is.
    if (kind == kRefresh) conversations_->setMore(true);
}

void PrivateLetterList::mergeStream(const std::optional<SourceList>& page, bool sent, LetterStreamCursor& cursor,
                                    int kind) {
    // A stream whose page failed keeps its cursor and asks for the same letters next time, while
    // the other stream moves on by itself.
    if (!page) return;
    for (const auto& letter : *page) {
        // A letter without its peer belongs to no conversation.
        const std::string peer = PrivateLetterConversations::peerOf(*letter, sent);
        if (!peer.empty()) conversations_->place(letter, peer);
    }
    // The cursor takes the whole page, including letters skipped for want of a peer; otherwise
    // they would be fetched again.
    if (kind == kRefresh)
        cursor.afterRefresh(*page);
    else
        cursor.afterMore(*page);
}

bool PrivateLetterList::isMoreRow(int row) const {
    return row >= 0 && row < rowCount() && keyArray_[static_cast<std::size_t>(row)] == PrivateLetterConversations::kMoreKey;
}

std::string PrivateLetterList::peerAt(int row) const {
    if (row < 0 || row >= rowCount() || isMoreRow(row)) return "";
    return keyArray_[static_cast<std::size_t>(row)];
}

std::shared_ptr<ui::TableViewCell> PrivateLetterList::cellForRow(ui::TableView& table, int row,
                                                                RefreshListSupport& list) const {
    if (isMoreRow(row)) {
        list.resetBottomCellView(PrivateLetterConversations::kMoreKey);
        return list._moreBottomCellView;
    }
    auto cell = CustomTableCellView::dequeue(table, kCellIdentifier);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const auto letters = conversations_->thread(peerAt(row));
    // The peer may have gone, or its thread been emptied, since the keys were built.
    if (!letters || letters->empty()) return cell;
    const Source& newest = *letters->back();
    // A letter without a recipient was received, so the peer is its sender; otherwise the peer is
    // the recipient. Either way the row shows the peer's picture and nickname, never the account's
    // own.
    const bool received = newest.toname.value_or("").empty();
    cell->setPrivateListCell_AddresseeName_Content_LogImage_SentDate(
        (received ? newest.head : newest.tohead).value_or(""), (received ? newest.nick : newest.tonick).value_or(""),
        newest.text.value_or(""), OVerallimage::sharedOVerallimage().broad_LogImage(),
        newest.timestamp.value_or(""));
    return cell;
}
