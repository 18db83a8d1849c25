/*
 * Gives the composer its emoticon panel and its topics. The panel is a paged scroll view, built on
 * the first press of the emoticon button and filled with one grid per page. A tapped emoticon
 * comes back as text and goes in at textLocation, the cursor position noted before the keyboard
 * left. No flag says whether the panel is up: the code compares its top edge with panelHiddenY.
 * Topics are put in as #topic#, and the recent ones are kept in the user defaults for each account
 * name.
 */
#include "Classes/Menu/Sent/SentBaseViewController.h"
#include "Share_Logic/Service.h"
#include "Classes/Menu/Sent/TopicWithSendViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/faceview/FacialView.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"

namespace {

constexpr int kPages = 3;
constexpr gfx::Size kCellSize{45.7, 43};
constexpr const char* kOwnTopic = "鹤帆助手ios版";
// Once the list is longer than this, saveTopicText drops its oldest entry.
constexpr std::size_t kRecentTopics = 5;

// The panel is 215 points high, so both screens keep 63 points free beneath it: 568 - (290 + 215)
// and 480 - (202 + 215).
double panelShownY() { return SentBaseViewController::isTallScreen() ? 290 : 202; }
double panelHiddenY() { return SentBaseViewController::isTallScreen() ? 568 : 480; }

// The picture of an emoticon code in one of the composer's tables; none for a cell without an emoticon.
gfx::Image::Ptr emoticonPicture(const std::map<std::string, gfx::Image::Ptr>& pictures,
                                const std::optional<std::string>& code) {
    if (!code) return nullptr;
    const auto found = pictures.find(*code);
    return found == pictures.end() ? nullptr : found->second;
}

// The account name is part of the key, so each account has its own list of recent topics.
std::string topicKey() {
    return "topicContent_" + OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
}

// Puts the cursor `fromEnd` UTF-16 units before the end of the text.
void placeCursor(ui::TextView& text, int fromEnd) {
    // The clamp keeps a short text from giving a negative position. For "ab##" and fromEnd 1 the
    // length is 4 and the cursor lands at 3, between the two signs.
    const auto length = static_cast<int>(ns::utf16Length(text.text()));
    text.setSelectedRange({static_cast<std::size_t>(std::max(0, length - fromEnd)), 0});
}

}  // namespace

// -- Emoticons.

void SentBaseViewController::ExpressionButtonClick() {
    // Builds the panel if there is none, then switches between keyboard and panel. After
    // releaseFacialView the next press builds it afresh.
    if (!scrollView) {
        scrollView = std::make_shared<ui::ScrollView>(gfx::Rect{0, panelHiddenY(), 320, 215});
        scrollView->setBackgroundColor(gfx::Color::clear());
        scrollView->setTag(kFacialPanelTag);
        scrollView->setContentSize({320.0 * kPages, 215});
        scrollView->pagingEnabled = true;
        scrollView->showsHorizontalScrollIndicator = false;
        scrollView->alwaysBounceHorizontal = true;
        scrollView->bounces = false;
        scrollView->setDelegate(std::static_pointer_cast<SentBaseViewController>(shared_from_this()));
        // Has to follow the creation of scrollView, without which the loader returns at once. The
        // other pages wait for the first scroll.
        loadFacialViewDynamic(0);
        scrollVewPageCtl = std::make_shared<ui::PageControl>(
            gfx::Rect{142, (isTallScreen() ? 478.0 : 390.0), 38, 36});
        scrollVewPageCtl->setNumberOfPages(kPages);
        scrollVewPageCtl->setCurrentPage(0);
        view()->addSubview(scrollView);
        view()->addSubview(scrollVewPageCtl);
    }
    if (EditorTextView->isFirstResponder()) {
        // The cursor is read while the text view still has the focus, since the emoticons tapped
        // later go in at this position.
        getTextLocation();
        EditorTextView->resignFirstResponder();
        scrollVewPageCtl->setHidden(false);
        placeFacialPanel(true);
    } else if (sendItemShown()) {
        // The keyboard is down here, so the panel's place decides: a lowered panel comes up, a
        // raised one gives way to the keyboard.
        if (scrollView->frame().origin.y >= panelHiddenY()) {
            scrollVewPageCtl->setHidden(false);
            placeFacialPanel(true);
        } else {
            EditorTextView->becomeFirstResponder();
        }
    } else {
        hideFacialView();
        EditorTextView->becomeFirstResponder();
        if (dataImage_) {
            PhotoShowImageView->setHidden(false);
            deletePhotoButton->setHidden(false);
        }
    }
    navigationItem().setRightBarButtonItem(keepsSendItem ? sendbarButton : confirmbarButton);
}

// Slides the panel between its two fixed frames. Going down also hides the page control; going up
// does not show it, so callers unhide it first.
void SentBaseViewController::placeFacialPanel(bool up) {
    const gfx::Rect shown{0, panelShownY(), 320, 215};
    const gfx::Rect hidden{0, panelHiddenY(), 320, 215};
    if (up) {
        GlobalMethods::upDownAnimation_fromFrame_toFrame(*scrollView, hidden, shown);
        applyKeyboardFrames(KeyboardLayout::standard);
        return;
    }
    GlobalMethods::upDownAnimation_fromFrame_toFrame(*scrollView, shown, hidden);
    if (scrollVewPageCtl) scrollVewPageCtl->setHidden(true);
}

// Adds the grid of one page, at most once for each panel and account type. Pages out of range and
// types other than QQ and SINA add nothing.
void SentBaseViewController::loadFacialViewDynamic(int page) {
    if (!scrollView || page < 0 || page >= kPages) return;
    const std::string type = OverallData::sharedOverallData()->usedUserDic()["type"].stringValue();
    const auto index = static_cast<std::size_t>(page);
    // Pages lie side by side, 320 points each, so page 2 starts at x 640.
    const gfx::Rect frame{page * 320.0, 0, 320, 216};
    const auto self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    std::shared_ptr<FacialView> grid;
    if (type == "QQ") {
        if (QQPageLoad[index]) return;
        grid = std::make_shared<FacialView>(frame);
        // The first grid fills the table of pictures, which the previews also read; later pages
        // find it filled and skip this.
        if (_QQFacialDataDic.empty()) _QQFacialDataDic = grid->QQfacialFeed().faceImageDic();
        grid->loadFacialView(page, kCellSize);
        // The grid gets a weak pointer, because the composer already owns the grid through
        // scrollView and a strong one would close a cycle.
        grid->setDelegate(std::weak_ptr<facialViewDelegate>(self));
        QQPageLoad[index] = true;
    } else if (type == "SINA") {
        if (SinaPageLoad[index]) return;
        auto sina = std::make_shared<SinaFacialView>(frame);
        if (_sinaFacialDataDic.empty()) _sinaFacialDataDic = sina->sinaFaceFeed().faceImageDic();
        sina->loadSinaFacialView(page, kCellSize);
        sina->setDelegate(std::weak_ptr<sinaFacialViewDelegate>(self));
        SinaPageLoad[index] = true;
        grid = sina;
    } else {
        return;
    }
    grid->setBackgroundColor(gfx::Color::patternImage(gfx::imageNamed("10_02.png")));
    scrollView->addSubview(grid);
}

void SentBaseViewController::scrollViewDidScroll(ui::ScrollView& scrolled) {
    if (scrolled.tag() != kFacialPanelTag || !scrollVewPageCtl) return;
    // The division cuts off the fraction: offsets below 260 give page 0, 260 gives 1 and the last
    // page at 640 gives 2. The indicator thus changes shortly before a forward swipe is complete.
    const int page = static_cast<int>(scrolled.contentOffset().x / 260);
    scrollVewPageCtl->setCurrentPage(page);
    // Scrolling on the first page loads the other two before they are reached. This runs on many
    // scroll events, but the load flags make the repeated calls return at once.
    if (page == 0) {
        loadFacialViewDynamic(1);
        loadFacialViewDynamic(2);
    }
}

// The position counts UTF-16 units, as selectedFacialView expects. Without a text view the last
// position stays.
void SentBaseViewController::getTextLocation() {
    if (EditorTextView) textLocation = static_cast<int>(EditorTextView->selectedRange().location);
}

// Puts the emoticon's text in at textLocation and moves that position behind it, so that several
// taps in a row keep their order.
void SentBaseViewController::selectedFacialView(const std::string& text) {
    const std::string current = EditorTextView->text();
    const int length = static_cast<int>(ns::utf16Length(current));
    // A position the text no longer reaches counts as its end.
    if (textLocation < 0 || textLocation > 10000) textLocation = 0;
    if (textLocation >= length) {
        EditorTextView->setText(current + text);
        textLocation = static_cast<int>(ns::utf16Length(EditorTextView->text()));
    } else {
        // With "ab", position 1 and "[x]" the text becomes "a[x]b" and the position 4, where the
        // next emoticon goes.
        const std::string before = ns::utf16Substring(current, 0, static_cast<std::size_t>(textLocation));
        const std::string after = ns::utf16Substring(current, static_cast<std::size_t>(textLocation));
        EditorTextView->setText(before + text + after);
        textLocation += static_cast<int>(ns::utf16Length(text));
    }
    // Called directly so that this change goes through the same handler as a text view's own
    // change.
    textViewDidChange(*EditorTextView);
}

void SentBaseViewController::selectedSinaFacialView(const std::string& text) { selectedFacialView(text); }

// The tag is turned into an emoticon code and the code into a picture from the table that the
// first loaded QQ page filled.
void SentBaseViewController::selectedFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) {
    showFacialPreview(point, hide, {6, 0, 66, 93}, {24, 20, 30, 30},
                      emoticonPicture(_QQFacialDataDic, QQFacialFeed::codeOf(tag)));
}

void SentBaseViewController::selectedSinaFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) {
    showFacialPreview(point, hide, {0, 0, 66, 93}, {19, 19, 30, 30},
                      emoticonPicture(_sinaFacialDataDic, SinaFaceFeed::codeOf(tag)));
}

// Rebuilds the one shared bubble on every call, so a preview never keeps the picture of the
// emoticon before it.
void SentBaseViewController::showFacialPreview(gfx::Point point, bool hide, const gfx::Rect& backFrame,
                                               const gfx::Rect& faceFrame, const gfx::Image::Ptr& face) {
    auto& bubble = *customLargeFacialView;
    // Walks over a copy of the list, since removing a view changes the bubble's own list during
    // the loop.
    for (const auto& picture : std::vector<std::shared_ptr<ui::View>>(bubble.subviews())) picture->removeFromSuperview();
    if (hide) {
        // At x 480 the empty bubble lies to the right of the 320 point wide panel, out of sight.
        bubble.setFrame({480, 0, 80, 120});
        return;
    }
    auto back = std::make_shared<ui::ImageView>(backFrame);
    back->setImage(gfx::imageNamed("10_03.png"));
    bubble.addSubview(back);
    auto picture = std::make_shared<ui::ImageView>(faceFrame);
    picture->setBackgroundColor(gfx::Color::clear());
    picture->setImage(face);
    bubble.addSubview(picture);
    // The bubble stands above the finger: for the point (100, 300) it starts at (70, 160) and ends
    // at y 280, 20 points higher than the touch.
    bubble.setFrame({point.x - 30, point.y - 140, 80, 120});
    view()->addSubview(customLargeFacialView);
}

// Takes away whichever input is up: a raised panel slides down, otherwise the keyboard is
// dismissed.
void SentBaseViewController::hideFacialView() {
    if (scrollVewPageCtl) scrollVewPageCtl->setHidden(true);
    if (scrollView && scrollView->frame().origin.y < panelHiddenY())
        placeFacialPanel(false);
    else
        EditorTextView->resignFirstResponder();
}

// Lowers the panel and drops it 0.2 seconds later, which leaves time for the slide. The weak
// pointer lets the composer go away in the meantime.
void SentBaseViewController::changeTheFacialView() {
    if (!scrollView) return;
    if (scrollView->frame().origin.y < panelHiddenY()) placeFacialPanel(false);
    std::weak_ptr<SentBaseViewController> self = std::static_pointer_cast<SentBaseViewController>(shared_from_this());
    ns::performAfter(0.2, [self] {
        if (auto composer = self.lock()) composer->releaseFacialView();
    });
}

void SentBaseViewController::releaseFacialView() {
    if (scrollVewPageCtl) scrollVewPageCtl->removeFromSuperview();
    if (scrollView) scrollView->removeFromSuperview();
    scrollVewPageCtl.reset();
    scrollView.reset();
    // The flags must go with the panel. If they stayed set, the loader would take the pages as
    // present and a new panel would remain blank.
    QQPageLoad = {};
    SinaPageLoad = {};
}

// -- Topics.

void SentBaseViewController::TopicButtonClick() {
    const ns::Value stored = ns::UserDefaults::standard().objectForKey(topicKey());
    auto* navigation = navigationController();
    // With stored topics the choice is left to the picker, whose first row stands for a new topic.
    // Otherwise an empty pair of signs goes in with the cursor between them.
    if (stored.isArray() && navigation) {
        ns::Value rows = ns::Value::array({ns::Value("插入新话题")});
        for (const ns::Value& topic : stored.items()) rows.append(topic);
        auto picker = std::make_shared<TopicWithSendViewController>();
        picker->setTopicArray(rows);
        navigation->pushViewController(picker, true);
        return;
    }
    EditorTextView->becomeFirstResponder();
    EditorTextView->setText(EditorTextView->text() + "##");
    placeCursor(*EditorTextView, 1);
    textViewDidChange(*EditorTextView);
}

// A notice without a string, or with "##", asks for a new topic and leaves the cursor between the
// signs; any other string is a finished topic, and the cursor goes behind it.
void SentBaseViewController::addTopic(const ns::Notification& notice) {
    const auto topic = notice.userInfo.asString();
    if (!EditorTextView) {
        // The view was let go: the topic joins the pending text, which the view shows as it comes back.
        Service::setText(Service::getText().value_or("") + (!topic || *topic == "##" ? "##" : "#" + *topic + "#"));
        return;
    }
    EditorTextView->becomeFirstResponder();
    if (!topic || *topic == "##") {
        EditorTextView->setText(EditorTextView->text() + "##");
        placeCursor(*EditorTextView, 1);
    } else {
        EditorTextView->setText(EditorTextView->text() + "#" + *topic + "#");
        placeCursor(*EditorTextView, 0);
    }
    textViewDidChange(*EditorTextView);
}

// Remembers only the first topic of the text: in "see #tea# now" the signs are at 4 and 8, which
// gives "tea". A text with fewer than two signs changes nothing.
void SentBaseViewController::saveTopicText(const std::string& text) {
    const auto first = text.find('#');
    if (first == std::string::npos) return;
    const auto second = text.find('#', first + 1);
    if (second == std::string::npos) return;
    const std::string topic = text.substr(first + 1, second - first - 1);
    if (topic == kOwnTopic) return;
    auto& defaults = ns::UserDefaults::standard();
    const std::string key = topicKey();
    // The list runs from oldest to newest. Leaving out an equal entry before appending moves a
    // repeated topic to the end: a b c d e with b becomes a c d e b.
    ns::Value list = ns::Value::array();
    for (const ns::Value& stored : defaults.objectForKey(key).items())
        if (stored.stringValue() != topic) list.append(stored);
    list.append(ns::Value(topic));
    // The list grows by one entry at most, so removing the first is enough to return to the limit.
    if (list.size() > kRecentTopics) list.removeAt(0);
    defaults.setObject(key, std::move(list));
    defaults.synchronize();
}
