#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A push button: per-state titles, title colours, images and background images (a state without its own falls back
// to the normal state's), a title label and an image view laid out inside the content, title and image insets.
// Setting the title label's text directly keeps it until a title is set for a state.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const gfx::Rect& frame, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, unsigned state = ControlStateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    std::string currentTitle() const;
    void setTitleColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    gfx::Color titleColorForState(unsigned state) const;
    void setTitleShadowColor(const gfx::Color& color, unsigned state = ControlStateNormal);
    void setImage(gfx::Image::Ptr image, unsigned state = ControlStateNormal);
    gfx::Image::Ptr imageForState(unsigned state) const;
    gfx::Image::Ptr currentImage() const { return imageForState(state()); }
    void setBackgroundImage(gfx::Image::Ptr image, unsigned state = ControlStateNormal);
    gfx::Image::Ptr backgroundImageForState(unsigned state) const;
    gfx::Image::Ptr currentBackgroundImage() const { return backgroundImageForState(state()); }

    Label& titleLabel() { return *titleLabel_; }
    const std::shared_ptr<Label>& titleLabelPtr() const { return titleLabel_; }
    ImageView& imageView() { return *imageView_; }

    gfx::EdgeInsets contentEdgeInsets, titleEdgeInsets, imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;
    bool showsTouchWhenHighlighted = false;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    void stateDidChange() override;

private:
    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, gfx::Color> titleColors_, shadowColors_;
    std::map<unsigned, gfx::Image::Ptr> images_, backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;

    void setUp();
    gfx::Size titleSize() const;
};

}  // namespace ui
