#pragma once

#include "foundation/RunLoop.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
}

namespace kit {

class ProgressOverlay;

class ProgressOverlayDelegate {
public:
    virtual ~ProgressOverlayDelegate() = default;
    // The overlay has finished hiding (after its fade when animated).
    virtual void hudWasHidden(ProgressOverlay& overlay) = 0;
};

enum class ProgressOverlayMode {
    Indeterminate,  // a spinner above the labels
    CustomView,     // the custom view (a picture, say) above the labels
    Text,           // the labels alone
};

// The progress overlay ("HUD"): a dark rounded box with a spinner or a custom view, a label and a details label,
// centred on a transparent view that covers the view it was made for. While shown it takes every touch that
// lands on it, so nothing below can be started twice. Hidden until show(); hiding fades out over 0.3 s when
// animated, then tells the delegate. Used from the main thread.
class ProgressOverlay : public ui::View {
public:
    // An overlay covering `view`'s bounds, not yet added to it (add it as a subview, usually of the navigation
    // controller's view).
    static std::shared_ptr<ProgressOverlay> initWithView(ui::View& view);
    explicit ProgressOverlay(const gfx::Rect& frame);
    ~ProgressOverlay() override;

    ProgressOverlayMode mode() const { return mode_; }
    void setMode(ProgressOverlayMode mode);
    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    // A square box: as high as it is wide, whatever the texts.
    bool isSquare() const { return square_; }
    void setSquare(bool square);
    const ui::View::Ptr& customView() const { return customView_; }
    void setCustomView(ui::View::Ptr view);
    void setDelegate(std::weak_ptr<ProgressOverlayDelegate> delegate) { delegate_ = std::move(delegate); }
    bool removeFromSuperViewOnHide = false;

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelaySeconds);
    // Shows the overlay, runs `work` on a worker thread and hides the overlay on the main thread once it is done.
    void showWhileExecuting(std::function<void()> work, bool animated);
    // Between show() and hide(): the overlay is up and takes touches.
    bool isShowing() const { return showing_; }

    // The box in the overlay's coordinates.
    gfx::Rect boxRect() const;

    ui::View* hitTest(gfx::Point point, const ui::Event* event) override;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
    void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

    static constexpr double kFadeSeconds = 0.3;

private:
    struct Metrics;
    Metrics measure() const;
    void didHide(unsigned generation);
    ui::View* indicator() const;

    ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
    bool square_ = false;
    bool showing_ = false;
    unsigned generation_ = 0;  // each show or hide starts a new one, so a stale fade ends nothing
    std::shared_ptr<ui::Label> label_, detailsLabel_;
    ui::View::Ptr spinner_, customView_;
    std::weak_ptr<ProgressOverlayDelegate> delegate_;
    ns::TimerToken delayedHide_;
};

}  // namespace kit
