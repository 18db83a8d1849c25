#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ChoiceView.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView&, int) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView&, int) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
};

// A message with a title and buttons. The cancel button (when given) has index 0 and the others follow in order.
// The application keeps a record of every alert shown, so tests can read and answer them.
class AlertView : public ChoiceView {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});

    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message, setNeedsLayout(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }

    // Shows it over the key window; called off the main thread it is shown there.
    void show();

protected:
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void didPresent() override;
    void layoutPanel() override;

private:
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::shared_ptr<Label> messageLabel_;
};

}  // namespace ui
