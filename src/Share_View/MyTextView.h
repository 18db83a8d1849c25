#pragma once

#include <optional>
#include <string>

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "ui/View.h"

// Wrapped plain text in one colour, for list rows: the view takes the size its text needs inside a bounding
// frame, so a row can stack the next element under it. Changing a property later keeps the frame.
class MyTextView : public ui::View {
public:
    // initWithText:Font:constrainedToFrame: the frame is the bound's origin with the size the text measures,
    // word-wrapped, within the bound's width and height (an empty text measures nothing).
    MyTextView(const std::string& text, const gfx::Font& font, const gfx::Rect& bound);

    // Measures as the initializer does, then gives this view the resulting frame, the text and the font.
    gfx::Rect getTextRect_Font_constrainedToFrame(const std::string& text, const gfx::Font& font, const gfx::Rect& bound);

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    const gfx::Font& font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    // Black when never set.
    const std::optional<gfx::Color>& fontColor() const { return fontColor_; }
    void setFontColor(const gfx::Color& color) { fontColor_ = color; }

    void draw(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::string text_;
    gfx::Font font_;
    std::optional<gfx::Color> fontColor_;
};
