#pragma once

#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <array>
#include <memory>

// The crop selection: clear, or with a rule-of-thirds grid while it is touched.
class MyCustomView : public ui::View {
public:
    using ui::View::View;
    void drawLines();
    void clearLines();
    bool linesShown() const { return drawLines_; }
    // The grid of the rectangle: two lines across at its thirds, two down.
    void calcLinePoints(const gfx::Rect& rect);
    const std::array<gfx::Point, 8>& linePoints() const { return points_; }
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::array<gfx::Point, 8> points_{};
    bool drawLines_ = false;

    void showLines(gfx::Context& context, const gfx::Rect& rect);
    void hideLines(gfx::Context& context, const gfx::Rect& rect);
};

// The dark mask over the picture, with a clear window where the selection is.
class CropMaskView : public ui::View {
public:
    explicit CropMaskView(const gfx::Rect& frame);
    const gfx::Rect& cropRect() const { return cropRect_; }
    void setCropRect(const gfx::Rect& rect);
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::Rect cropRect_;
};

// The crop selection view laid over the picture's on-screen rectangle: the mask, the selection and eight
// handles (corners 1–4: top-left, top-right, bottom-left, bottom-right; edges 5–8: left, right, top, bottom).
// Dragging inside the selection moves it, a corner resizes it along its diagonal, an edge moves one side; the
// selection never leaves the picture and an edge or corner step that would make it no larger than the minimum
// size (50 points, or the picture's side when smaller) is refused.
class PhotoCropSelectView : public ui::View {
public:
    static constexpr int kTag = 111111;

    explicit PhotoCropSelectView(const gfx::Rect& frame);  // initWithFrame:

    // Places the view over the picture's rectangle F: grown by the handle radius on every side, the mask over F.
    void setImageFrame(const gfx::Rect& frame);
    void setType(int type);
    int type() const { return type_; }
    double slope() const { return slope_; }
    // The selection in the picture rectangle's coordinates.
    gfx::Rect cropRect() const;
    // Nothing in the editor uses these two: the selection set to a rectangle in the same coordinates, cut to the
    // picture; and a selection without a size given the picture's, about its centre.
    void setCropRect(const gfx::Rect& rect);
    void initCropRectSize();
    gfx::Rect limits() const;
    double connerRadius();
    const gfx::Rect& imageViewFrame() const { return imageViewFrame_; }
    MyCustomView& selection() const { return *selection_; }
    ui::View& handle(int index) const { return *touchViews_[static_cast<std::size_t>(index)]; }
    CropMaskView& maskView() const { return *maskView_; }
    int touchTag() const { return touchTag_; }
    static gfx::Size minimumSize();

    // The handle picture of an index; null for none.
    static gfx::Image::Ptr cropImageWithIndex(int index);
    bool touchOutOfCropRect(gfx::Point point) const;
    bool currentIsSelectView(gfx::Point point) const;
    bool handleMovePoint(gfx::Point point);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    gfx::Rect imageViewFrame_;
    gfx::Point beginPoint_;
    double slope_ = 4.0 / 3.0;
    int touchTag_ = -1;
    std::array<std::shared_ptr<ui::View>, 9> touchViews_;
    std::shared_ptr<MyCustomView> selection_;
    std::shared_ptr<CropMaskView> maskView_;
    double radiusValue_ = 0;
    bool beginCancelTouching_ = false;
    int type_ = -1;

    void loadSubviews();
    void switchLRTB();
    // Moves the mask window and the handles to the selection.
    void redraw();
    void clearLinesWithAnimation();
    gfx::Point adjusted(gfx::Point offset) const;
    gfx::Point adjustCorner(gfx::Point offset, bool top, bool left) const;
    gfx::Point adjustTop(gfx::Point d) const;
    gfx::Point adjustBottom(gfx::Point d) const;
    gfx::Point adjustLeft(gfx::Point d) const;
    gfx::Point adjustRight(gfx::Point d) const;
    void apply(gfx::Point d);
};
