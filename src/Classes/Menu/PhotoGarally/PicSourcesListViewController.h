#pragma once

#include "Share_View/BaseMenuViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"

#include <memory>
#include <string>

namespace ui {
class ScrollView;
}

// The picture library, section 3 of the side menu: the categories of "PicList" (the thirty built-in ones on the
// first run) as tiles three to a line; a tile opens the category's pictures, the search icon the keyword search.
// As the composer's picker (sendFrom) a pick goes back to the composer.
class PicSourcesListViewController : public BaseMenuViewController {
public:
    // The thirty built-in categories, [name, id], in display order.
    static ns::Value defaultPicList();
    // The tag that opens the pictures kept on this machine; no tile carries it.
    static constexpr int kLocalStoreTag = -4;
    // The frame of tile i and the content height for n tiles.
    static gfx::Rect tileFrame(std::size_t index);
    static double contentHeight(std::size_t count);

    void setSendFrom(bool fromComposer) { sendFrom = fromComposer; }
    bool isSendFrom() const { return sendFrom; }

    void getPicPlist();
    void savePicList();
    void refreshFriendsView();
    virtual void BroadcastButtonClick(int tag);
    virtual void SearchViewShow();
    // The favourite pictures, after the account checks; no control offers them.
    void myLibraryBtnPressed();

    const ns::Value& piclibraryArray() const { return piclibraryArray_; }
    ui::ScrollView* piclistView() const { return piclistView_.get(); }

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    ns::Value piclibraryArray_ = ns::Value::array();
    std::shared_ptr<ui::ScrollView> piclistView_;
    bool sendFrom = false;
    ns::ObserverToken themeObserver_;

    void addTile(std::size_t index, const std::string& name);
};

// The picture library as a composer's picker: the same page, whose menu icon closes it.
class SendPicSourcesViewController : public PicSourcesListViewController {
public:
    SendPicSourcesViewController() { setSendFrom(true); }
    void leftBarBtnTapped() override;
};
