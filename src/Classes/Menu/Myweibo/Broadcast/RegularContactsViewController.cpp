/*
 * Shows the current account's favourite contacts as a grid of three columns that ends in an add
 * tile. getFriendslist loads the stored list into friendsArray and refreshFriendsView builds the
 * tiles from it; an addition or a deletion redraws the grid and then saves. One index ties a
 * favourite's tile, its button tags, its delete mark and its record together, so the whole grid is
 * rebuilt after each change. A long press reveals a delete mark, and nCheckDelete and indexdelete
 * carry that state to the next tap.
 */
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsViewController.h"

#include "Classes/Menu/Myweibo/Broadcast/FriendslistWeiboViewController.h"
#include "Classes/Menu/Myweibo/Broadcast/RegularContactsList.h"
#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/TitleViewLabel.h"
#include "Share_View/BarItems.h"
#include "Share_View/ListLoads.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

constexpr const char* kChangeAccount = "ChangeBase_weibobroadcast";

// Tiles run left to right, three to a row. Index 4 gives column 1 and row 1, so its frame starts
// at x = 1 * 100 + 11 = 111 and y = 1 * 120 + 20 = 140.
gfx::Rect tileFrame(int index) {
    return {static_cast<double>(index % 3) * 100 + 11, static_cast<double>(index / 3) * 120 + 20, 100, 120};
}

std::shared_ptr<ui::Label> caption(const std::string& text) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{5, 90, 80, 20});
    label->setText(text);
    label->setFont(gfx::Font::systemFontOfSize(13));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

// The observers are registered with this object as their key, so one call takes both of them away.
RegularContactsViewController::~RegularContactsViewController() {
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void RegularContactsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
}

// The marks belong to the tiles that go with the grid, so they are dropped too. The next
// viewDidLoad reads the favourites from the store again.
void RegularContactsViewController::viewDidUnload() {
    if (friendsView) friendsView->removeFromSuperview();
    friendsView.reset();
    deleteButtonArray.clear();
    ui::ViewController::viewDidUnload();
}

void RegularContactsViewController::initView() {
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("常用转播"));
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    auto& images = OVerallimage::sharedOVerallimage();
    images.getWeiboBcImage();
    images.getBroadImage();

    friendsView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, view()->bounds().height()});
    friendsView->showsHorizontalScrollIndicator = false;
    friendsView->showsVerticalScrollIndicator = false;
    friendsView->scrollsToTop = false;
    friendsView->setScrollEnabled(true);
    friendsView->setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    // A page hosting the grid gives it a shorter frame.
    friendsView->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    view()->addSubview(friendsView);

    // Only the contacts list this grid opened refills its list.
    auto& center = ns::NotificationCenter::defaultCenter();
    // viewDidLoad can run again after an unload. Without this removal each notification would then
    // be handled twice.
    center.removeObserver(this);
    // The address of the shared list serves as the sender to listen for. It stays valid as a
    // filter because getFriendslist assigns into the list and does not replace the pointer.
    center.addObserver(
        weak_from_this(), FriendslistWeiboViewController::kAddFriends,
        [this](const ns::Notification&) { addNewFriendsView(); }, friendsArray.get());
    center.addObserver(weak_from_this(), kChangeAccount, [this](const ns::Notification&) { changeAccount(); });
    getFriendslist();
}

void RegularContactsViewController::cancelButtonClick() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Reloading at once matters for saving as well: saveFriendslist uses the account current at that
// moment, so friendsArray must hold that account's favourites by then.
void RegularContactsViewController::changeAccount() { getFriendslist(); }

void RegularContactsViewController::getFriendslist() {
    *friendsArray = RegularContactsList::load(ListLoads::currentAccount());
    refreshFriendsView();
}

void RegularContactsViewController::saveFriendslist() {
    RegularContactsList::save(ListLoads::currentAccount(), *friendsArray);
}

// The notification's content is not read: the picker shares friendsArray, so the list is expected
// to hold the new favourites already. What remains is to redraw the grid and store it.
void RegularContactsViewController::addNewFriendsView() {
    refreshFriendsView();
    saveFriendslist();
}

// Rebuilds every tile, so that tags and marks match the list again. With four favourites and index
// 1 removed, the former 2 and 3 become 1 and 2 and the add tile moves from 4 to 3. The delete
// state is reset first because its index refers to the old tiles.
void RegularContactsViewController::refreshFriendsView() {
    deleteButtonArray.clear();
    indexdelete = 0;
    nCheckDelete = 0;
    if (!friendsView) return;
    // The loop runs over a copy, since removing a tile changes the very list of subviews being
    // walked.
    for (const auto& tile : std::vector(friendsView->subviews())) tile->removeFromSuperview();
    const int count = static_cast<int>(friendsArray->size());
    for (int i = 0; i < count; ++i) friendsView->addSubview(friendTile(i, (*friendsArray)[static_cast<std::size_t>(i)]));
    friendsView->addSubview(addTile(count));
    if ((count / 3) * 150 > 280) friendsView->setContentSize({320, static_cast<double>((count / 3) * 130 + 100)});
}

// The tag equals the number of favourites, one past the last valid index. BroadcastButtonClick
// recognises the add tile by that value.
std::shared_ptr<ui::View> RegularContactsViewController::addTile(int index) {
    auto tile = std::make_shared<ui::View>(tileFrame(index));
    auto add = std::make_shared<ui::Button>(gfx::Rect{5, 5, 80, 80});
    add->setBackgroundImage(OVerallimage::sharedOVerallimage().mwb_bc_addImage(), ui::ControlStateNormal);
    add->setTag(index);
    add->addTarget([this](ui::Control& sender) { BroadcastButtonClick(sender.tag()); }, ui::ControlEventTouchDown,
                   weak_from_this());
    tile->addSubview(add);
    tile->addSubview(caption("添加"));
    return tile;
}

std::shared_ptr<ui::View> RegularContactsViewController::friendTile(int index, const ns::Value& entry) {
    const auto& images = OVerallimage::sharedOVerallimage();
    auto tile = std::make_shared<ui::View>(tileFrame(index));

    auto face = std::make_shared<ui::ImageView>(gfx::Rect{5, 5, 80, 80});
    face->layer().setCornerRadius(5);
    face->setClipsToBounds(true);
    // Each "/50" in the address is replaced, so a path part "/50/" becomes "/180/"; an address
    // without it is used unchanged. If the result is no web address, the placeholder image is
    // shown and nothing is fetched.
    const std::string url = ns::replaceAll(entry["imageurl"].stringValue(), "/50", "/180");
    if (ns::isWebAddress(url))
        kit::ImageCache::shared().setImageWithURL(*face, url, images.broad_LogImage());
    else
        face->setImage(images.broad_LogImage());
    tile->addSubview(face);

    // A clear button covers the picture and takes both the tap and the long press. The delete mark
    // is added after it and so lies on top, which lets a tap on the mark reach deleteButtonClick.
    auto open = std::make_shared<ui::Button>(gfx::Rect{5, 5, 80, 80});
    open->setBackgroundColor(gfx::Color::clear());
    open->setTag(index);
    open->addTarget([this](ui::Control& sender) { BroadcastButtonClick(sender.tag()); },
                    ui::ControlEventTouchUpInside, weak_from_this());
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { longPressedOncell(recognizer); }, weak_from_this());
    press->minimumPressDuration = 0.5;
    press->allowableMovement = 0;
    open->addGestureRecognizer(press);
    tile->addSubview(open);

    auto mark = std::make_shared<ui::Button>(gfx::Rect{0, 0, 18, 18});
    mark->setBackgroundImage(images.mwb_bc_deleteImage(), ui::ControlStateNormal);
    mark->setTag(index);
    mark->setHidden(true);
    mark->addTarget([this](ui::Control& sender) { deleteButtonClick(sender.tag()); }, ui::ControlEventTouchUpInside,
                    weak_from_this());
    // refreshFriendsView empties this array and then makes the tiles in rising order, so the mark
    // pushed here lands at the tile's own index.
    deleteButtonArray.push_back(mark);
    tile->addSubview(mark);

    tile->addSubview(caption(entry["name"].stringValue()));
    return tile;
}

void RegularContactsViewController::longPressedOncell(ui::GestureRecognizer& recognizer) {
    // A long press reports several states as it goes on. Only the first counts; otherwise a single
    // press would raise nCheckDelete more than once.
    if (recognizer.state() != ui::GestureState::Began || !friendsView) return;
    // The position is taken in the scroll view's own coordinates, the ones the tiles are laid out
    // in, so it holds when the grid is scrolled.
    const gfx::Point at = recognizer.locationInView(friendsView.get());
    for (int i = 0; i < static_cast<int>(deleteButtonArray.size()); ++i) {
        const double column = (i % 3) * 100, row = (i / 3) * 120;
        if (at.x > column + 5 && at.x < column + 105 && at.y > row + 30 && at.y < row + 150) {
            indexdelete = i;
            ++nCheckDelete;
            deleteButtonArray[static_cast<std::size_t>(i)]->setHidden(false);
            return;
        }
    }
}

// Serves the favourites and the add tile alike. A tap first clears any delete marks on show, then
// opens the tile unless it was a marked one. With no marks showing it goes straight to the add
// screen or the contact's posts.
void RegularContactsViewController::BroadcastButtonClick(int tag) {
    if (nCheckDelete > 0) {
        const auto index = static_cast<std::size_t>(indexdelete);
        // After one long press only the mark at indexdelete is showing. With tile 3 marked, a tap
        // on 3 hides the mark and stops, while a tap on 1 hides it and opens contact 1.
        if (nCheckDelete == 1) {
            if (index < deleteButtonArray.size()) deleteButtonArray[index]->setHidden(true);
        } else {
            // Several marks may show, but indexdelete knows only the last. With 2 and then 5
            // pressed it is 5: a tap on 2 finds its mark visible and sets indexdelete to 2, so the
            // check below stops there. A tap on 0 leaves it at 5, clears the marks and opens
            // contact 0. The tapped mark must be examined before the loop hides them all.
            const auto tapped = static_cast<std::size_t>(tag);
            if (tapped < deleteButtonArray.size() && !deleteButtonArray[tapped]->isHidden()) indexdelete = tag;
            for (const auto& mark : deleteButtonArray) mark->setHidden(true);
        }
        nCheckDelete = 0;
        // A tap on a tile whose mark showed only takes the marks away.
        if (tag == indexdelete) return;
    }
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto count = static_cast<int>(friendsArray->size());
    if (tag == count) {
        // The picker gets the shared list itself, not a copy, and the same pointer is what the
        // observer set up in initView listens for.
        FriendslistWeiboViewController::present(*this, friendsArray, false);
        return;
    }
    if (tag < 0 || tag > count) return;
    pushTimeline(*navigation, (*friendsArray)[static_cast<std::size_t>(tag)]);
}

void RegularContactsViewController::pushTimeline(ui::NavigationController& navigation, const ns::Value& entry) {
    auto timeline = std::make_shared<FriendStatusViewController>();
    timeline->setTitle(entry["name"].stringValue());
    timeline->setNsUid(entry["uid"].stringValue());
    timeline->setHidesBottomBarWhenPushed(true);
    // The title is set on the screen about to be covered, so this has to come before the push,
    // after which the top controller would be the timeline itself.
    if (const auto covered = navigation.topViewController())
        if (const auto& back = covered->navigationItem().backBarButtonItem()) back->setTitle("返回");
    navigation.pushViewController(timeline, true);
}

// The tag of the add tile equals the list's size and is refused here, as is a negative one. After
// the removal the grid is rebuilt before any further tap, since the later tags would otherwise
// point one record too far.
void RegularContactsViewController::deleteButtonClick(int tag) {
    // The favourite whose mark was tapped goes, whichever mark was shown last.
    if (tag < 0 || static_cast<std::size_t>(tag) >= friendsArray->size()) return;
    friendsArray->removeAt(static_cast<std::size_t>(tag));
    refreshFriendsView();
    saveFriendslist();
}
