#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

// What alerts and action sheets share: a title, a list of buttons with a cancel index, shown over the key window
// (only on the main thread: a show from elsewhere is handed there), and dismissed by a button.
class ChoiceView : public View {
public:
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title, setNeedsLayout(); }
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index, setNeedsLayout(); }
    int firstOtherButtonIndex() const;
    bool isVisible() const { return visible_; }

    // What a person's tap on a button does: the delegate hears of the click, then of the dismissal.
    void tapButton(int index);
    bool tapButton(const std::string& title);
    // Dismisses as if the button was pressed, without the click callback.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // The view of a button, for tapping through the window.
    Button* buttonView(int index) const;

    void layoutSubviews() override;

protected:
    ChoiceView();
    // Puts this view into `host`'s window; false when there is no window to show in.
    bool present(View* host);
    virtual void clicked(int /*index*/) {}
    virtual void willDismiss(int /*index*/) {}
    virtual void didDismiss(int /*index*/) {}
    virtual void didPresent() {}
    // Whether a button counts among the "other" buttons (neither cancel nor, on a sheet, destructive).
    virtual bool isOtherButton(int index) const { return index != cancelIndex_; }
    // Lays out the panel and the buttons inside the overlay's bounds.
    virtual void layoutPanel() = 0;
    // The panel and the buttons added after are opaque, the buttons a shade lighter than the panel, so nothing
    // behind shows through their texts.
    void setPanelColor(const gfx::Color& color);

    std::string title_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int cancelIndex_ = -1;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> titleLabel_;

private:
    bool visible_ = false;
    gfx::Color buttonColor_ = gfx::Color::gray();
};

}  // namespace ui
