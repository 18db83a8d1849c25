#include "Classes/Menu/Myweibo/MentionView/PrivateWithMentionViewController.h"

#include "Share_View/LoadingOverlay.h"
#include "foundation/NotificationCenter.h"

void PrivateWithMentionViewController::viewDidLoad() {
    BaseMentioneViewController::viewDidLoad();
    const double height = view()->bounds().height();
    view()->setBackgroundColor(gfx::Color::gray());
    table_list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, height - 131});
    table_list->setDelegate(sharedAs<ui::TableViewDelegate>());
    table_list->setDataSource(sharedAs<ui::TableViewDataSource>());
    view()->addSubview(table_list);
    const double headerHeight = table_list->bounds().height();
    _refreshHeaderView = std::make_shared<EGORefreshTableHeaderView>(
        gfx::Rect{0, -headerHeight, view()->bounds().width(), headerHeight});
    _refreshHeaderView->setDelegate(sharedAs<EGORefreshTableHeaderDelegate>());
    table_list->addSubview(_refreshHeaderView);
    _refreshHeaderView->refreshLastUpdatedDate();
    // Embedded in the tab, the list covers its own view only.
    if (!HUD) HUD = addLoadingOverlay(*view(), sharedAs<kit::ProgressOverlayDelegate>());

    makeLetterList();
    // The letters hear of a switch or of a conversation that changed also while the view is let go; a load
    // replaces the registrations.
    auto& center = ns::NotificationCenter::defaultCenter();
    observers_.clear();
    for (const char* name : {"ChangeBase_weiboprivate", "PrivateChange", "Close"})
        observers_.push_back(center.addObserver(name, [this](const ns::Notification&) { changeAccountPrivate(); }));
}

void PrivateWithMentionViewController::openConversation(int row) {
    ns::NotificationCenter::defaultCenter().post("getprivate", letters_->conversations(),
                                                 ns::Value(std::to_string(row)));
}
