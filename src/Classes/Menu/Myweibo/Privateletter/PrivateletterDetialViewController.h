#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterConversations.h"
#include "kits/ProgressOverlay.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ns {
struct Notification;
}
namespace ui {
class Button;
class TextView;
}  // namespace ui

// The Tencent private letters between the current account and one peer as a chat: the letters oldest first, the
// peer's on the left and the account's own on the right, and an input bar below that rises with the keyboard. A
// letter is sent to the peer, one letter or all of them deleted. The letters and the conversations are the
// opener's own, so what changes here shows in the opener's list; leaving after a send or delete posts "Close".
class PrivateletterDetialViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public kit::ProgressOverlayDelegate,
                                          public ui::ActionSheetDelegate {
public:
    PrivateletterDetialViewController() = default;
    ~PrivateletterDetialViewController() override;

    // The input bar's layouts: as built, with a keyboard of 216 points, with any other keyboard.
    enum class BarLayout { compact, raised216, raisedOther };
    struct BarFrames {
        gfx::Rect table, editView, textView, sentButton, editButton;
    };
    static BarFrames barFrames(BarLayout layout);

    // The page of a letter list's conversation with the peer, without the tab bar; null when there is none.
    static std::shared_ptr<PrivateletterDetialViewController> forConversation(
        const std::shared_ptr<PrivateLetterConversations>& conversations, const std::string& peer);

    // Set by the opener before pushing.
    void setPrivateDetailArray(std::shared_ptr<LetterThread> letters) { privateDetailArray = std::move(letters); }
    void setPrivateletterDic(std::shared_ptr<PrivateLetterConversations> conversations) {
        privateletterDic = std::move(conversations);
    }
    void setAcount(std::string peer) { acount = std::move(peer); }
    void setAcountNickName(std::string nickName) { acountNickName = std::move(nickName); }

    std::size_t letterCount() const { return privateDetailArray ? privateDetailArray->size() : 0; }
    std::shared_ptr<Source> letterAt(std::size_t row) const;
    bool bCheckOperation() const { return bCheckOperation_; }

    void keyboardwillchange(const ns::Notification& notice);
    void keyboardWillHide(const ns::Notification& notice);
    void cancelButtonClick();
    void sentPrivateletterButtonClic();
    void editButtonClick();
    void deleteAllPrivateMsgButtonClick();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(letterCount()); }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    void hudWasHidden(kit::ProgressOverlay&) override {}

    std::shared_ptr<ui::TableView> privateDetailTable;
    std::shared_ptr<ui::View> editView;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Button> sentButton;
    std::shared_ptr<ui::Button> editButton;
    std::shared_ptr<kit::ProgressOverlay> HUD;

protected:
    void viewDidLoad() override;
    void viewWillUnload() override;
    void viewDidUnload() override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<LetterThread> privateDetailArray;
    std::shared_ptr<PrivateLetterConversations> privateletterDic;
    std::string acount;
    std::string acountNickName;
    std::string content;
    // What was typed in the input bar when the view was let go, shown again by the next one.
    std::string typed_;
    std::size_t index = 0;
    bool bCheckOperation_ = false;

    void initView();
    void releaseViews();
    void applyBarLayout(BarLayout layout);
    void scrollTableToFoot();
    bool isOwnLetter(const Source& letter) const;
    // The letter just sent, as the list would have it, from the reply's id and time; nothing without an id.
    std::shared_ptr<Source> sentLetter(const std::string& reply) const;
    void endSentPrivateletter(bool sent, const std::string& reply);
    void deleteLetters(std::vector<std::shared_ptr<Source>> letters);
    void enddelete(const std::vector<std::shared_ptr<Source>>& deleted);
};
