/*
 * Connects the letter list to a table screen: showing, pulling and tapping start loads, and the
 * list's end callback redraws the table and hides the overlay. makeLetterList has to run before
 * the screen appears, since showing it uses the list without a check. An account change empties
 * the list first and then either loads again or tells the user that there are no letters.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterScreen.h"

#include "Classes/Menu/Myweibo/weiboBaseViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_View/BaseMentioneViewController.h"

template <class Base>
void PrivateLetterScreen<Base>::makeLetterList() {
    // An existing list is kept when the view is loaded again, and its letters and cursors with it.
    if (!letters_) letters_ = std::make_shared<PrivateLetterList>([this] { endLoadData(); });
    OVerallimage::sharedOVerallimage().getPrivateImage();
}

template <class Base>
void PrivateLetterScreen<Base>::viewWillAppear(bool animated) {
    Base::viewWillAppear(animated);
    // Conversations may have gained or lost letters while another page was in front, so the keys
    // are renewed before the table reads them.
    letters_->rebuildKeys();
    if (this->table_list) this->table_list->reloadData();
    if (letters_->accountChanged()) changeAccountPrivate();
}

template <class Base>
void PrivateLetterScreen<Base>::changeAccountPrivate() {
    // The reset comes before the load, which would otherwise ask with the former account's
    // cursors.
    letters_->reset();
    if (this->table_list) this->table_list->setContentOffset({0, 0}, false);
    if (PrivateLetterList::accountIsTencent()) {
        beginLoadData(PrivateLetterList::kRefresh);
        return;
    }
    OverallMsg::sharedOverallMsg().showPrompt_delegatetag(PrivateLetterList::kSinaRefused, {});
    // A load the reset dropped no longer holds the overlay.
    endLoadData();
}

template <class Base>
void PrivateLetterScreen<Base>::reloadTableViewDataSource() {
    Base::reloadTableViewDataSource();
    beginLoadData(PrivateLetterList::kRefresh);
    this->_reloading = false;
}

template <class Base>
void PrivateLetterScreen<Base>::beginLoadData(int kind) {
    if (kind == PrivateLetterList::kRefresh && this->table_list) this->table_list->setContentOffset({0, 0}, false);
    // The overlay is shown only when a load really started, because a refused one has no end that
    // would hide it again.
    if (letters_->beginLoadData(kind) && this->HUD) this->HUD->show(true);
}

template <class Base>
void PrivateLetterScreen<Base>::endLoadData() {
    // When a refresh replaces a running load, the end of the dropped one arrives while the new one
    // may still run; the overlay then stays until the last has ended.
    if (this->HUD && !letters_->isLoading()) this->HUD->hide(true);
    if (this->table_list) this->table_list->reloadData();
}

template <class Base>
int PrivateLetterScreen<Base>::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The table gets its data source before the list is made, so it may ask for rows when there is
    // no list yet.
    return letters_ ? letters_->rowCount() : 0;
}

template <class Base>
double PrivateLetterScreen<Base>::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return PrivateLetterList::kRowHeight;
}

template <class Base>
std::shared_ptr<ui::TableViewCell> PrivateLetterScreen<Base>::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    return letters_->cellForRow(table, indexPath.row, *this);
}

template <class Base>
void PrivateLetterScreen<Base>::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (letters_->isMoreRow(indexPath.row)) {
        // Leaves before the base class prepares for more rows, since the list would refuse this
        // load anyway.
        if (letters_->isLoading()) return;
        this->loadMoreDataSource();
        beginLoadData(PrivateLetterList::kMore);
        return;
    }
    if (!letters_->peerAt(indexPath.row).empty()) openConversation(indexPath.row);
}

// The member definitions are in this source file, so each base used with the template needs its
// own instantiation here; without it the program fails to link.
template class PrivateLetterScreen<BaseMentioneViewController>;
template class PrivateLetterScreen<weiboBaseViewController>;
