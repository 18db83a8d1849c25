#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "ui/View.h"

namespace gfx {
class AnimationPlayer;
}  // namespace gfx

namespace ui {

// Shows a picture placed by the content mode; a highlighted picture while highlighted; or a sequence of pictures
// played in run-loop time. An animated picture plays its own frames while the view is in a window, in the one playing
// that all views showing it share.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(gfx::Image::Ptr image);
    explicit ImageView(const gfx::Rect& frame);
    ~ImageView() override;

    const gfx::Image::Ptr& image() const { return image_; }
    void setImage(gfx::Image::Ptr image);
    const gfx::Image::Ptr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::Image::Ptr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    const std::vector<gfx::Image::Ptr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<gfx::Image::Ptr> images);
    // Seconds for one pass; 0 means 1/30 s per picture.
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    // Passes before it stops; 0 plays on until stopped.
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The picture shown now.
    gfx::Image::Ptr currentImage() const;
    // What plays the animated picture shown, while one plays.
    const gfx::AnimationPlayer* animationPlayer() const { return player_.get(); }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;
    void didMoveToWindow() override;

private:
    gfx::Image::Ptr image_, highlightedImage_;
    bool highlighted_ = false;
    std::vector<gfx::Image::Ptr> animationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool animating_ = false;
    double animationStart_ = 0;
    ns::TimerToken stopTimer_;
    std::shared_ptr<gfx::AnimationPlayer> player_;
    std::shared_ptr<const std::function<void()>> watching_;  // told of the playing's frames
    gfx::Rect drawnPlace_;  // where draw() put the picture last

    double onePass() const;
    const gfx::Image::Ptr& still() const { return highlighted_ && highlightedImage_ ? highlightedImage_ : image_; }
    // Plays the still picture when it is animated and the view is in a window; lets go of the playing otherwise.
    void playOrStop();
    void frameChanged();
};

}  // namespace ui
