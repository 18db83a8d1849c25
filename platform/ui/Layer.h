#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

namespace ui {

class View;
class LayerAnimation;

// The drawing properties of a view that live on its layer: rounded corners, border, shadow, image contents, and
// the animations running on it. Every view has exactly one; opacity and masking are the view's alpha and clipping.
class Layer {
public:
    explicit Layer(View& view) : view_(view) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer();

    View& view() const { return view_; }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const gfx::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color);

    const gfx::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);

    bool masksToBounds() const;
    void setMasksToBounds(bool masks);
    double opacity() const;
    void setOpacity(double opacity);

    // An image shown as the layer's content, placed by the view's content mode, at `contentsScale`.
    const gfx::Image::Ptr& contents() const { return contents_; }
    void setContents(gfx::Image::Ptr image);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale; }

    // Animations by key. Adding under a key in use stops the running one (not finished) first.
    void addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key);
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();

    // The renderer's picture of the shadow with what it was made from, kept while the view's size and the
    // shadow's look are unchanged.
    struct ShadowPicture {
        gfx::Size size;
        double scale = 0, cornerRadius = 0, radius = 0;
        gfx::Color color;
        gfx::Image::Ptr image;
    };
    ShadowPicture& shadowPicture() const { return shadowPicture_; }

private:
    friend class LayerAnimation;
    View& view_;
    double cornerRadius_ = 0, borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::black();
    gfx::Color shadowColor_ = gfx::Color::black();
    double shadowOpacity_ = 0;
    gfx::Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    gfx::Image::Ptr contents_;
    double contentsScale_ = 1;
    mutable ShadowPicture shadowPicture_;
    std::map<std::string, std::shared_ptr<LayerAnimation>> animations_;

    void finished(const std::string& key, const LayerAnimation* animation);
};

}  // namespace ui
