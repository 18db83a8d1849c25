#include "Classes/Menu/SourcesInformation/SourcesEditSentViewController.h"

#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Share_View/BarItems.h"
#include "Share_Logic/Service.h"
#include "foundation/Url.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

void SourcesEditSentViewController::viewDidLoad() {
    SentBaseViewController::viewDidLoad();
    if (sendbarButton) sendbarButton->setEnabled(true);
    if (auto title = navigationItem().titleView()) title->setHidden(true);
    navigationItem().setLeftBarButtonItem(backArrowItem([this] { cancelButtonClick(); }, weak_from_this()));
    getloadData();
}

void SourcesEditSentViewController::setSourcesEditDic(ns::Value dictionary) {
    SourcesEditDic_ = std::move(dictionary);
    setOpeningText(SourcesEditDic_["content"].stringValue());
}

void SourcesEditSentViewController::viewWillAppear(bool animated) {
    SentBaseViewController::viewWillAppear(animated);
    // The item's picture may still be on its way: the button goes with the attached picture, which the mark shows.
    if (deletePhotoButton && photoMarkButton) deletePhotoButton->setHidden(photoMarkButton->isHidden());
}

const ns::Value& SourcesEditSentViewController::picture() const {
    static const ns::Value none;
    const ns::Value& value = SourcesEditDic_["picture"];
    return value.isDictionary() && value.size() == 3 ? value : none;
}

std::optional<std::string> SourcesEditSentViewController::completeAddress() const {
    const std::string path = picture()["path"].stringValue();
    // Only an http or https address is one; any other text is a path on the image host.
    if (!path.starts_with("http://") && !path.starts_with("https://")) return std::nullopt;
    return path;
}

void SourcesEditSentViewController::getloadData() {
    if (pictureDeleted() || picture().isAbsent() || !PhotoShowImageView) return;
    std::optional<std::string> shown, full;
    if (const auto complete = completeAddress()) {
        if (ns::isWebAddress(*complete)) shown = complete;
    } else if ((full = LibraryItem::imageHostAddress(picture()["path"].stringValue()))) {
        shown = *full + ".thumb.jpg";
    }
    if (!shown) return;
    // A picture handed in while the view was let go has taken the item's place.
    if (dataImage() || detialimageUrl() || (libraryUrl() && libraryUrl() != full)) return;
    if (full) setLibraryUrl(*full);
    kit::ImageCache::shared().setImageWithURL(*PhotoShowImageView, *shown);
    if (photoMarkButton) photoMarkButton->setHidden(false);
}

void SourcesEditSentViewController::sendButtonClick() {
    // A video's still is fetched by the send when it still shows; a library picture goes by its address.
    if (const auto complete = completeAddress();
        complete && !dataImage() && PhotoShowImageView && PhotoShowImageView->image())
        setDetialimageUrl(*complete);
    SentBaseViewController::sendButtonClick();
}

void SourcesEditSentViewController::ClearData() {
    SentBaseViewController::ClearData();
    Service::ClearText();
    // The screen is presented inside its own navigation stack: the stack goes.
    if (auto* navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}
