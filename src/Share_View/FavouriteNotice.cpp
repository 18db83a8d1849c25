/*
 * Shows the progress and the outcome of one request in a notification bar. show puts up the busy
 * text and returns the notice to serve as the request's delegate; either delegate call leads to
 * end, which swaps in the result and reports it.
 */
#include "Share_View/FavouriteNotice.h"

#include "graphics/NamedImages.h"
#include "kits/NotificationBar.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"

FavouriteNotice::FavouriteNotice(std::string done, std::string failed, std::function<void(bool)> then)
    : bar_(std::make_shared<kit::NotificationBar>()), done_(std::move(done)), failed_(std::move(failed)),
      then_(std::move(then)) {}

std::shared_ptr<FavouriteNotice> FavouriteNotice::show(const std::string& busy, std::string done, std::string failed,
                                                       std::function<void(bool)> then) {
    auto notice = std::make_shared<FavouriteNotice>(std::move(done), std::move(failed), std::move(then));
    // The notice owns itself from here, so the caller need not hold it while the request runs.
    notice->keepAlive_ = notice;
    auto spinner =
        std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(0, 0, 16, 16), ui::ActivityIndicatorViewStyle::White);
    spinner->startAnimating();
    notice->bar_->setAccessoryView(spinner);
    notice->bar_->setTitle(busy);
    notice->bar_->show();
    return notice;
}

void FavouriteNotice::requestFinished(kit::FormDataRequest&) { end(true); }

void FavouriteNotice::requestFailed(kit::FormDataRequest&) { end(false); }

void FavouriteNotice::end(bool confirmed) {
    // Ends the self-ownership, yet keeps the object alive until this method returns; otherwise it
    // could be destroyed before the lines below use its members.
    const auto self = std::move(keepAlive_);
    auto mark = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 16, 16));
    mark->setImage(gfx::imageNamed(confirmed ? "NotifyCheck.png" : "NotifyX.png"));
    bar_->setAccessoryView(mark, true);
    bar_->setTitle(confirmed ? done_ : failed_, true);
    bar_->hideAfter(kShownSeconds);
    if (then_) then_(confirmed);
}
