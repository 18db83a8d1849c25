#pragma once

#include <optional>

#include "ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

// A bar that fills from the left as work gets done: progress runs from 0 to 1.
class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    // The style's height, the frame's width.
    ProgressView(const gfx::Rect& frame, ProgressViewStyle style);

    ProgressViewStyle style() const { return style_; }
    void setStyle(ProgressViewStyle style);
    double progress() const { return progress_; }
    // Clamped to 0…1.
    void setProgress(double progress, bool animated = false);
    const std::optional<gfx::Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<gfx::Color> color);

    static double heightForStyle(ProgressViewStyle style);
    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, heightForStyle(style_)}; }
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    ProgressViewStyle style_;
    double progress_ = 0;
    std::optional<gfx::Color> progressTint_, trackTint_;
};

}  // namespace ui
