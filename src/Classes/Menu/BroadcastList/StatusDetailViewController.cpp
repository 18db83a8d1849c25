/*
 * Lays out one post when the view loads and answers taps on its picture and links. initView() puts
 * a fixed header on top and walks a running y down the scroll view below it: the text, then the
 * picture or the reposted post, then the source line. Each block adds its height to y before the
 * next is placed, so the order of the steps is the order on the page. The layout runs once, from
 * viewDidLoad(), so a post or source type set later does not change what is shown.
 */
#include "Classes/Menu/BroadcastList/StatusDetailViewController.h"

#include "Classes/Menu/Config/MoiveWebViewController.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/BarItems.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Share_View/TextMeasurer.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace {

// Texts are measured within their width up to this height.
constexpr double kMeasuredHeight = 2000;

double textHeight(const std::string& text, double fontSize, double width) {
    return TextMeasurer::current()
        .sizeOfText(text, gfx::Font::systemFontOfSize(fontSize), {width, kMeasuredHeight})
        .height;
}

std::shared_ptr<ui::Label> clearLabel(const gfx::Rect& frame, const std::string& text, const gfx::Font& font) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setText(text);
    return label;
}

}  // namespace

// Without a source only the "来自 " prefix remains.
std::string StatusDetailViewController::sourceLine(const Status& status, int sType) {
    const std::string source = status.source.value_or("");
    return "来自 " + (sType == 0 ? source : CustomTableCellView::sourceName(source));
}

void StatusDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
}

// Scrolling is off because each view is made tall enough for its text and the page's scroll view
// does the moving. This object is the delegate, which brings link taps to
// textView_shouldInteractWithURL().
std::shared_ptr<ui::TextView> StatusDetailViewController::textView(const gfx::Rect& frame, const std::string& text,
                                                                   double fontSize) {
    auto view = std::make_shared<ui::TextView>(frame);
    view->setScrollEnabled(false);
    view->setEditable(false);
    view->setDataDetectorTypes(ui::DataDetectorTypeLink);
    view->setTextColor(gfx::Color::black());
    view->setFont(gfx::Font::systemFontOfSize(fontSize));
    view->setText(text);
    view->setDelegate(sharedAs<ui::TextViewDelegate>());
    return view;
}

// The button has the picture's frame and is added after it, so it lies on top and takes the touch.
// photoImageview keeps the latest picture only; initView() adds at most one, since its two picture
// cases exclude each other.
void StatusDetailViewController::addPicture(ui::View& parent, const gfx::Rect& frame, const std::string& address,
                                            const std::string& original) {
    photoImageview = std::make_shared<ui::ImageView>(frame);
    kit::ImageCache::shared().setImageWithURL(*photoImageview, address,
                                              OVerallimage::sharedOVerallimage().broad_detaillogImage());
    parent.addSubview(photoImageview);
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(gfx::Color::clear());
    // The hidden title is the carrier of the full-size address, which showImage() reads back from
    // the sender.
    button->titleLabel().setText(original);
    button->titleLabel().setHidden(true);
    // Held weakly because the page owns the views and they own the button; a strong pointer in the
    // handler would keep the page alive through its own button.
    std::weak_ptr<StatusDetailViewController> page = sharedAs<StatusDetailViewController>();
    button->addTarget(
        [page](ui::Control& sender) {
            if (auto alive = page.lock()) alive->showImage(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchDown, page.lock());
    parent.addSubview(button);
}

void StatusDetailViewController::initView() {
    auto& images = OVerallimage::sharedOVerallimage();
    images.getBroadImage();
    // The way back reads as on the other pushed pages.
    navigationItem().setLeftBarButtonItem(backArrowItem(
        [this] {
            if (auto* navigation = navigationController()) navigation->popViewController(true);
        },
        weak_from_this()));
    // Stands in when no post was set, so the page comes up blank and the code below needs no null
    // checks. It must live as long as `post`, which may refer to it.
    const Status empty;
    const Status& post = status_ ? *status_ : empty;

    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 60});
    header->setBackgroundColor(gfx::Color::white(0.93));
    header->setOpaque(true);
    auto avatar = std::make_shared<ui::ImageView>(gfx::Rect{20, 5, 50, 50});
    avatar->layer().setCornerRadius(5);
    avatar->layer().setMasksToBounds(true);
    const std::string avatarUrl = post.user ? post.user->profile_image_url.value_or("") : "";
    // A missing user and a missing address both end up here as an empty text and get the
    // placeholder without a load.
    if (avatarUrl.empty())
        avatar->setImage(images.broad_LogImage());
    else
        kit::ImageCache::shared().setImageWithURL(*avatar, avatarUrl, images.broad_LogImage());
    header->addSubview(avatar);
    header->addSubview(clearLabel({86, 19, 214, 21}, post.user ? post.user->name.value_or("") : "",
                                  gfx::Font::systemFontOfSize(17)));
    view()->addSubview(header);

    contentView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 60, 320, kScrollHeight});
    contentView->setBackgroundColor(gfx::Color::white());
    view()->addSubview(contentView);

    const std::string text = post.text.value_or("");
    // The text view gets 30 points more than the measured text, and y must count the same sum. A
    // text 100 high gives a view of 130 and y = 10 + 130 + 10 = 150.
    const double height = textHeight(text, 16, 300);
    contenttextview = textView({10, 10, 300, height + 30}, text, 16);
    contentView->addSubview(contenttextview);
    double y = 10 + (height + 30) + 10;

    // The post's own picture comes first: when there is one, a reposted post is not shown at all.
    if (post.bmiddle_pic) {
        addPicture(*contentView, {90, y, 80, 80}, *post.bmiddle_pic, post.original_pic.value_or(""));
        y += 80 + 10;
    } else if (const auto& reposted = post.retweeted_status) {
        // The height is known only after the contents are placed, so box and bubble start at 0.
        // The bubble's flexible width and height let it grow with the box when the final frame is
        // set.
        auto box = std::make_shared<ui::View>(gfx::Rect{10, y, 300, 0});
        box->setBackgroundColor(gfx::Color::white());
        auto bubble = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 300, 0});
        bubble->setImage(images.capReply_BgImage());
        bubble->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        box->addSubview(bubble);
        const std::string repostText = reposted->text.value_or("");
        const std::string author = reposted->user ? reposted->user->screen_name.value_or("") : "";
        const double repostHeight = textHeight(author + ":" + repostText, 14, 280);
        // Counts inside the box, apart from the page's y. With a measured height of 50 it goes 20
        // + 80 + 10 = 110, and a picture makes it 200.
        double y2 = 20;
        ocontenttextview = textView({10, y2, 280, repostHeight + 30}, repostText, 14);
        ocontenttextview->setBackgroundColor(gfx::Color::clear());
        box->addSubview(ocontenttextview);
        y2 += (repostHeight + 30) + 10;
        if (reposted->bmiddle_pic) {
            addPicture(*box, {90, y2, 80, 80}, *reposted->bmiddle_pic, reposted->original_pic.value_or(""));
            y2 += 90;
        }
        box->setFrame({10, y, 300, y2});
        contentView->addSubview(box);
        y += y2 + 10;
    }

    contentView->addSubview(clearLabel({10, y, 300, 20}, sourceLine(post, sType_), gfx::Font::systemFontOfSize(12)));
    y += 20 + 10;
    // Content shorter than the 360 of the scroll view is raised to 365, a little more than fits,
    // so a short post can still be dragged: y = 200 becomes 365.
    if (y < kScrollHeight) y = kScrollHeight + 5;
    contentView->setContentSize({320, y});
}

void StatusDetailViewController::showImage(ui::Button& sender) {
    const std::string address = sender.titleLabel().text();
    // A post with a picture but no full-size address leaves the title empty, and the tap then does
    // nothing.
    if (address.empty()) return;
    EGOPhotoViewController::showPhotoOfAddress(*this, address);
}

bool StatusDetailViewController::textView_shouldInteractWithURL(ui::TextView&, const std::string& url) {
    MoiveWebViewController::openPostLink(*this, url);
    // False keeps the text view from opening the link itself, since the line above has already
    // dealt with it.
    return false;
}
