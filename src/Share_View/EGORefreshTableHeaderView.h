#pragma once

#include <memory>
#include <optional>

#include "ui/View.h"

namespace ui {
class ActivityIndicatorView;
class Label;
class ScrollView;
}  // namespace ui

class EGORefreshTableHeaderView;

// What the list that owns a pull-to-refresh header answers.
class EGORefreshTableHeaderDelegate {
public:
    virtual ~EGORefreshTableHeaderDelegate() = default;
    // The user let go of a deep enough pull: start refreshing.
    virtual void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) = 0;
    virtual bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) = 0;
    // When the list was last refreshed (seconds since 1970); nothing leaves the last-refresh line empty.
    virtual std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
        return std::nullopt;
    }
};

enum class EGOPullRefreshState { Pulling = 0, Normal = 1, Loading = 2 };

// The pull-to-refresh header of a list: it sits in the table just above the first row, so it shows only while the
// list is pulled down. It tells the state of the pull, the time of the last refresh, turns its arrow over once the
// pull is deep enough, and spins while loading. The owner forwards the table's scrolling to it. Main thread only.
class EGORefreshTableHeaderView : public ui::View {
public:
    explicit EGORefreshTableHeaderView(const gfx::Rect& frame);  // initWithFrame:
    ~EGORefreshTableHeaderView() override;

    // A pull deeper than this (in points) refreshes on release; a loading list stays open by up to kLoadingInset.
    static constexpr double kPullThreshold = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr const char* kLastRefreshKey = "EGORefreshTableView_LastRefresh";

    void setDelegate(std::weak_ptr<EGORefreshTableHeaderDelegate> delegate) { delegate_ = std::move(delegate); }
    EGOPullRefreshState state() const { return _state; }
    void setState(EGOPullRefreshState state);
    void refreshLastUpdatedDate();

    void egoRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void egoRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void egoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);

    ui::Label& statusLabel() const { return *_statusLabel; }
    ui::Label& lastUpdatedLabel() const { return *_lastUpdatedLabel; }
    ui::View& arrowImage() const { return *_arrowImage; }
    ui::ActivityIndicatorView& activityView() const { return *_activityView; }

private:
    std::weak_ptr<EGORefreshTableHeaderDelegate> delegate_;
    EGOPullRefreshState _state = EGOPullRefreshState::Normal;
    std::shared_ptr<ui::Label> _lastUpdatedLabel;
    std::shared_ptr<ui::Label> _statusLabel;
    std::shared_ptr<ui::View> _arrowImage;
    std::shared_ptr<ui::ActivityIndicatorView> _activityView;

    bool ownerIsLoading();
};
