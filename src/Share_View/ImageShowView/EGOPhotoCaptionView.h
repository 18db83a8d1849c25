#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

// The photo viewer's caption strip: white centred text on a translucent black strip with a light top line. A
// photo without caption (nothing, or only blanks) hides it.
class EGOPhotoCaptionView : public ui::View {
public:
    static constexpr double kHeight = 40;

    explicit EGOPhotoCaptionView(const gfx::Rect& frame);  // initWithFrame:

    void setCaptionText_hidden(const std::optional<std::string>& text, bool hidden);
    // Slides the strip below its superview or back above the toolbar in 0.2 s.
    void setCaptionHidden(bool hidden);
    bool isCaptionHidden() const { return hidden_; }
    ui::Label& textLabel() { return *textLabel_; }

    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<ui::Label> textLabel_;
    bool hidden_ = false;
};
