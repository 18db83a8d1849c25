#pragma once

#include <memory>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterList.h"
#include "ui/TableView.h"

// What both letter lists do on their own list screen base: the conversation rows and the more row, a pull and the
// more row loading, the overlay while a load runs, the rows redrawn each time the list is shown and a reset (a load
// of the first pages, or the note that a Sina account has none) when the account changed. The subclass opens a
// tapped conversation.
template <class Base>
class PrivateLetterScreen : public Base {
public:
    void changeAccountPrivate();
    void reloadTableViewDataSource() override;
    void beginLoadData(int kind);

    bool isLoading() const { return letters_ && letters_->isLoading(); }
    const std::shared_ptr<PrivateLetterList>& letters() const { return letters_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

protected:
    // Makes the list; the subclass's viewDidLoad calls it after its table is in place.
    void makeLetterList();
    void viewWillAppear(bool animated) override;
    virtual void openConversation(int row) = 0;

    std::shared_ptr<PrivateLetterList> letters_;

private:
    void endLoadData();
};
