/*
 * Turns the scrolling of a list into the look of its pull header. Scroll events move it between
 * Normal and Pulling; letting go far enough tells the owner to refresh and puts the header into
 * Loading, where it stays until the owner reports the end through
 * egoRefreshScrollViewDataSourceDidFinishedLoading. Texts, arrow and spinner change together in
 * setState. The owner is held weakly and asked afresh each time whether it is loading and when it
 * last refreshed.
 */
#include "Share_View/EGORefreshTableHeaderView.h"

#include <algorithm>
#include <numbers>

#include "foundation/DateFormatter.h"
#include "foundation/UserDefaults.h"
#include "graphics/NamedImages.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kArrowTurnSeconds = 0.18;
constexpr double kCloseSeconds = 0.3;

std::shared_ptr<ui::Label> headerLabel(const gfx::Rect& frame, const gfx::Font& font) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label->setFont(font);
    label->setTextColor(gfx::Color::rgb255(87, 108, 137));
    label->setShadowColor(gfx::Color::white(0.9));
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

}  // namespace

// The parts are placed from the bottom edge, which is what a pull uncovers first: in a header 460
// high the status line starts at 412 and the date line at 430.
EGORefreshTableHeaderView::EGORefreshTableHeaderView(const gfx::Rect& frame) : ui::View(frame) {
    const double w = frame.width(), h = frame.height();
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setBackgroundColor(gfx::Color::rgb255(226, 231, 237));

    _lastUpdatedLabel = headerLabel({0, h - 30, w, 20}, gfx::Font::systemFontOfSize(12));
    addSubview(_lastUpdatedLabel);
    _statusLabel = headerLabel({0, h - 48, w, 20}, gfx::Font::boldSystemFontOfSize(13));
    addSubview(_statusLabel);

    _arrowImage = std::make_shared<ui::View>(gfx::Rect(25, h - 65, 30, 55));
    _arrowImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    _arrowImage->layer().setContents(gfx::imageNamed("blueArrow.png"));
    _arrowImage->layer().setContentsScale(ui::Screen::main().scale());
    addSubview(_arrowImage);

    _activityView = std::make_shared<ui::ActivityIndicatorView>(gfx::Rect(25, h - 38, 20, 20),
                                                                ui::ActivityIndicatorViewStyle::Gray);
    addSubview(_activityView);

    // Needs the labels, arrow and spinner made above, since it writes to them. With no delegate
    // set yet, the date line comes out empty.
    setState(EGOPullRefreshState::Normal);
}

EGORefreshTableHeaderView::~EGORefreshTableHeaderView() = default;

bool EGORefreshTableHeaderView::ownerIsLoading() {
    auto delegate = delegate_.lock();
    return delegate && delegate->egoRefreshTableHeaderDataSourceIsLoading(*this);
}

// Without an owner or a date the line is cleared and the method returns early, so the text stored
// earlier under kLastRefreshKey stays as it was.
void EGORefreshTableHeaderView::refreshLastUpdatedDate() {
    auto delegate = delegate_.lock();
    const auto date = delegate ? delegate->egoRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
    if (!date) {
        _lastUpdatedLabel->setText("");
        return;
    }
    ns::DateFormatter formatter("MM/dd/yyyy hh:mm a");
    formatter.setAmPmSymbols("AM", "PM");
    const std::string line = "上次刷新时间: " + formatter.format(*date);
    _lastUpdatedLabel->setText(line);
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(kLastRefreshKey, line);
    defaults.synchronize();
}

void EGORefreshTableHeaderView::setState(EGOPullRefreshState state) {
    switch (state) {
        case EGOPullRefreshState::Pulling:
            _statusLabel->setText("松开以刷新信息...");
            ui::View::animate(kArrowTurnSeconds, [this] {
                _arrowImage->setTransform(gfx::AffineTransform::rotation(std::numbers::pi));
            });
            break;
        case EGOPullRefreshState::Normal:
            // Compares with the state being left, which is why _state is assigned at the end of
            // the method. The arrow turns back with an animation just when a pull is given up.
            if (_state == EGOPullRefreshState::Pulling)
                ui::View::animate(kArrowTurnSeconds, [this] { _arrowImage->setTransform(gfx::AffineTransform::identity()); });
            _statusLabel->setText("下拉获取更多信息...");
            _activityView->stopAnimating();
            _arrowImage->setHidden(false);
            // Also needed when coming from Loading: that state hides the arrow but leaves it
            // turned over from the pull.
            _arrowImage->setTransform(gfx::AffineTransform::identity());
            refreshLastUpdatedDate();
            break;
        case EGOPullRefreshState::Loading:
            _statusLabel->setText("正在加载更多...");
            _activityView->startAnimating();
            _arrowImage->setHidden(true);
            break;
    }
    _state = state;
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (_state == EGOPullRefreshState::Loading) {
        // The inset follows the pull between 0 and kLoadingInset: an offset of -100 gives 60, -20
        // gives 20, and 30, scrolled into the rows, gives 0.
        const double top = std::min(std::max(-y, 0.0), kLoadingInset);
        scrollView.setContentInset({top, 0, 0, 0});
        return;
    }
    // Outside Loading, scrolling without a finger, such as the list springing back, changes
    // neither state nor inset.
    if (!scrollView.isDragging()) return;
    const bool loading = ownerIsLoading();
    // Both comparisons are strict, so an offset of exactly -65 keeps whichever state the header
    // has. While the owner loads, neither change happens.
    if (_state == EGOPullRefreshState::Pulling && y > -kPullThreshold && y < 0 && !loading)
        setState(EGOPullRefreshState::Normal);
    else if (_state == EGOPullRefreshState::Normal && y < -kPullThreshold && !loading)
        setState(EGOPullRefreshState::Pulling);
    if (scrollView.contentInset().top != 0) scrollView.setContentInset({0, 0, 0, 0});
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    // Goes by the offset, not by the state: a release at exactly -65 refreshes even if the header
    // still reads Normal.
    if (scrollView.contentOffset().y > -kPullThreshold || ownerIsLoading()) return;
    // The owner is told first, so during this call the header is not yet in Loading.
    if (auto delegate = delegate_.lock()) delegate->egoRefreshTableHeaderDidTriggerRefresh(*this);
    setState(EGOPullRefreshState::Loading);
}

void EGORefreshTableHeaderView::egoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    ui::View::animate(kCloseSeconds, [&scrollView] { scrollView.setContentInset({0, 0, 0, 0}); });
    setState(EGOPullRefreshState::Normal);
}
