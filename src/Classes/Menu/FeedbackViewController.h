#pragma once

#include "Classes/Menu/Sent/SentBaseViewController.h"

#include <string>

// Feedback about the application, posted at once as an ordinary post of the current account: the text starts with
// the feedback topic, the system and application versions and a mention of the product's own account on that
// service. No broadcast, timing or posting identity here. Pushed by the settings screen.
class FeedbackViewController : public SentBaseViewController {
public:
    FeedbackViewController() = default;

    // The account the text was last written for.
    const std::string& userName() const { return userName_; }
    // The feedback text for the current account's service.
    static std::string feedbackText();

    void TopicButtonClick() override;
    void ExpressionButtonClick() override;
    void changeAccountShow() override;
    void ClearData() override;
    void sendButtonClick() override;
    void cancelButtonClick() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void prefill();

    std::string userName_;
};
