#pragma once

// The repost finders' tests: a demo account current, the square as the root of its tab, and the ways a person
// works the favourites grid and the contacts list with tick boxes.

#include <memory>
#include <string>
#include <vector>

#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsList.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/SquareViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/testing/StatusLinks.h"
#include "timelines/TimelineFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace repoststest {

namespace t = ui::testing;
using statuslinks::sinaMid;
using timelinetest::Service;

struct RepostScreens {
    hftest::StandIn standIn;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<SquareViewController> square = std::make_shared<SquareViewController>();

    void start(Service service) {
        OverallData::ClearOverallData();
        timelinetest::useDemoAccount(service);
        timelinetest::showInTabArea(*window, square);
        t::settle();
    }
    ~RepostScreens() { OverallData::ClearOverallData(); }

    ui::NavigationController& stack() { return *square->navigationController(); }
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(t::topController(*window));
    }
};

// The contacts list on top once its contacts are there.
inline std::shared_ptr<FriendslistWeiboViewController> contactsList(ui::Window& window) {
    t::advance(1);
    auto list = std::dynamic_pointer_cast<FriendslistWeiboViewController>(t::topController(window));
    if (!list || !t::waitFor([&] { return !list->isLoading() && list->keyArray; })) return nullptr;
    t::settle();
    return list;
}

// Taps the tick box of the contact row showing `name`.
inline bool tick(FriendslistWeiboViewController& list, const std::string& name) {
    ui::View* label = t::findByText(*list.table_list, name);
    if (!label || !label->superviewPointer()) return false;
    const auto boxes = t::findAll<ui::Button>(*label->superviewPointer());
    if (boxes.empty()) return false;
    t::tap(*boxes.front());
    t::settle();
    return true;
}

inline void confirm(FriendslistWeiboViewController& list) {
    t::tap(*list.navigationItem().rightBarButtonItem()->customView());
    t::advance(1);
}

// The names under the grid's tiles, the add tile's "添加" last.
inline std::vector<std::string> tileNames(const RegularContactsViewController& grid) {
    std::vector<std::string> names;
    for (const auto& tile : grid.friendsView->subviews())
        for (auto* label : t::findAll<ui::Label>(*tile))
            if (!label->text().empty() && !dynamic_cast<ui::Button*>(label->superviewPointer()))
                names.push_back(label->text());
    return names;
}

inline std::vector<std::string> names(const ns::Value& list) {
    std::vector<std::string> out;
    for (const auto& entry : list.items()) out.push_back(entry["name"].stringValue());
    return out;
}

// The avatar button of the grid's tile `index`.
inline ui::Button& avatarButton(const RegularContactsViewController& grid, int index) {
    ui::View& tile = *grid.friendsView->subviews().at(static_cast<std::size_t>(index));
    return *t::findAll<ui::Button>(tile).at(0);
}

}  // namespace repoststest
