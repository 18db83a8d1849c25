#pragma once

#include "Classes/Menu/Sent/CustomTimingPickerViewController.h"
#include "foundation/Value.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// What a screen that posts library items gives the poster: the item to post and its progress panel.
class LibraryPostingHost {
public:
    virtual ~LibraryPostingHost() = default;
    virtual std::optional<ns::Value> postedItem() const = 0;
    virtual void showLoading(const std::string& label) = 0;
    virtual void hideLoading() = 0;
};

// The four posting actions of a library item on a screen, after the screen's own checks: the interval panel, the
// timing panel whose confirm stores a timed post on the product server (and advances the proposed date), the post
// at once to the current account, and the edit-and-send screen. The panels show on the screen's view.
class LibraryItemPoster : public CustomTimingPickerDelegate, public std::enable_shared_from_this<LibraryItemPoster> {
public:
    // `screen` is also the LibraryPostingHost.
    explicit LibraryItemPoster(std::weak_ptr<ui::ViewController> screen);

    void SetTimeInterval();
    void SentTime();
    void SentImmediately();
    void SentEdit();
    void CustomTimingPickerBtnClicked(int tag) override;

    const std::shared_ptr<CustomTimingPickerViewController>& timeIntervalView() const { return timeIntervalView_; }
    const std::shared_ptr<CustomTimingPickerViewController>& timechooseViewController() const {
        return timechooseViewController_;
    }

private:
    std::weak_ptr<ui::ViewController> screen_;
    std::shared_ptr<CustomTimingPickerViewController> timeIntervalView_, timechooseViewController_;
    bool bChecktime = false;

    void makePanels();
    LibraryPostingHost* host() const;
    void sendWeiboTiming(const ns::Value& item, const std::string& account, double when);
    void endSendWeiboTiming(const std::string& result, double when);
};
