#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ChoiceView.h"
#include "ui/NavigationBar.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void actionSheet_willDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
};

// Choices rising from the bottom of the screen: the destructive button first, the others, the cancel button last
// (indexes in that order). Subclasses may add their own views to it.
class ActionSheet : public ChoiceView {
public:
    ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                std::optional<std::string> cancelButtonTitle = std::nullopt,
                std::optional<std::string> destructiveButtonTitle = std::nullopt,
                std::vector<std::string> otherButtonTitles = {});

    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index, setNeedsLayout(); }
    BarStyle actionSheetStyle = BarStyle::Default;

    // Shows it in the window of `view` (the key window when it has none); off the main thread, it is shown there.
    void showInView(const std::shared_ptr<View>& view);

protected:
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutPanel() override;
    bool isOtherButton(int index) const override { return index != cancelIndex_ && index != destructiveIndex_; }
    // Height the panel grows by for views a subclass adds above the buttons.
    virtual double extraContentHeight() const { return 0; }

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
};

}  // namespace ui
