#pragma once

#include "Share_View/JSCoreTextView.h"

#include <cstddef>
#include <optional>

namespace ui {
class Button;
}

// What the buttons of list rows send to the screen that shows the rows. A row is given the screen as its target and
// wires each button to the operation named here; a button that tells which item it belongs to carries the item's
// row number as its tag (or as its title label's text, where said).

// Rows with pictures: the picture button's title label text is the address of the picture to open.
class PictureRowTarget {
public:
    virtual ~PictureRowTarget() = default;
    virtual void showImage(ui::Button& sender) = 0;
};

// Timeline and message rows. Screens that have no use for the repost icon keep it inert.
class StatusRowTarget : public PictureRowTarget {
public:
    virtual void ForwardButtonClick(ui::Button& /*sender*/) {}
};

// The status detail row: besides the picture and the repost icon, the author header and the links in the post text.
class StatusDetailRowTarget : public StatusRowTarget, public JSCoreTextViewDelegate {
public:
    virtual void detailPerButtonClick() = 0;
};

// The topic status row: besides the picture and the repost icon, the links in the post's and the repost's text.
class TopicRowTarget : public StatusRowTarget, public JSCoreTextViewDelegate {};

// The library item row's action bar: tags 1001 (compose), 1002 (post timed), 1003 (post now); the item's row is
// the title label's text.
class LibraryItemRowTarget : public PictureRowTarget {
public:
    virtual void editButton(ui::Button& sender) = 0;
};

// The category tick row: the tick button's superview is the row, whose tag is the row number.
class CategoryRowTarget {
public:
    virtual ~CategoryRowTarget() = default;
    virtual void selectBtnPressed(ui::Button& sender) = 0;
};

// The account strip of each service: the add tile and the delete badges (tag: the account's position in the list).
class AccountStripTarget {
public:
    virtual ~AccountStripTarget() = default;
    virtual void tenAddNewBtnClick() = 0;
    virtual void sinaAddNewBtnClick() = 0;
    virtual void easeAddNewBtnClick() = 0;
    virtual void sohuAddNewBtnClick() = 0;
    virtual void tencentDeleteClick(ui::Button& sender) = 0;
    virtual void sinaDeleteClick(ui::Button& sender) = 0;
    virtual void easeDeleteClick(ui::Button& sender) = 0;
    virtual void sohuDeleteClick(ui::Button& sender) = 0;
};

// The recent-contacts strip: the contact's position is the button's title label text.
class RecentContactsTarget {
public:
    virtual ~RecentContactsTarget() = default;
    virtual void showStatusButtonClick(ui::Button& sender) = 0;
};

// The selectable friend row: tag the row, title label text the section.
class FriendPickerRowTarget {
public:
    virtual ~FriendPickerRowTarget() = default;
    virtual void editButton(ui::Button& sender) = 0;
};

// The offline-download row's button (tag: the category's row).
class DownloadRowTarget {
public:
    virtual ~DownloadRowTarget() = default;
    virtual void ContinueButtonClick(ui::Button& sender) = 0;
    virtual void CancelButtonClick(ui::Button& sender) = 0;
    virtual void LoadNewButtonClick(ui::Button& sender) = 0;
};

// The position a row button carries, when it still lies inside the list as the list is at the moment of the tap: a
// worker may have replaced the list since the row was built, so handlers that index a list check with this and do
// nothing otherwise.
inline std::optional<std::size_t> positionInList(long long position, std::size_t count) {
    if (position < 0 || static_cast<unsigned long long>(position) >= count) return std::nullopt;
    return static_cast<std::size_t>(position);
}
