/*
 * Turns a frame's damage in points into pixel rectangles, then clears and redraws the key window
 * inside a clip made of them. Layout runs first, because it can change what must be painted.
 */
#include "ui/ScreenPainter.h"

#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

ScreenPainter::ScreenPainter(double scale) : picture_(Screen::main().bounds().size, scale, true) {}

const std::vector<gfx::Rect>& ScreenPainter::paint(const Damage& damage) {
    Window* key = Application::shared().keyWindow();
    // Read before layout: if layout changes it, the damage passed in no longer tells the whole
    // story and everything is painted.
    const unsigned long generation = View::displayGeneration();
    if (key) key->layoutIfNeeded();
    const bool all = !painted_ || damage.isAll() || key != lastKey_ || View::displayGeneration() != generation;
    painted_ = true;
    lastKey_ = key;

    const double scale = picture_.scale();
    const gfx::Rect screen(0, 0, picture_.pixelWidth(), picture_.pixelHeight());
    paintedRects_.clear();
    if (all) {
        paintedRects_.push_back(screen);
    } else {
        // Whole pixels, so that what is painted within them is what painting everything gives there.
        for (const auto& rect : damage.rects()) {
            // At scale 2, x from 10.25 to 20.25 becomes 20.5 to 40.5, which integral() widens to
            // 20 to 41.
            const gfx::Rect pixels =
                gfx::Rect(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale)
                    .integral()
                    .intersection(screen);
            if (!pixels.isEmpty()) paintedRects_.push_back(pixels);
        }
    }
    if (paintedRects_.empty()) return paintedRects_;

    picture_.save();
    picture_.beginPath();
    for (const auto& pixels : paintedRects_) {
        picture_.addRect(
            gfx::Rect(pixels.x() / scale, pixels.y() / scale, pixels.width() / scale, pixels.height() / scale));
        paintedPixels_ += static_cast<std::uint64_t>(pixels.width() * pixels.height());
    }
    picture_.clip();
    // Erases only within the clip; pixels outside keep the last frame, and with no key window the
    // area stays cleared.
    picture_.clearRect(gfx::Rect({0, 0}, picture_.size()));
    if (key) renderView(*key, picture_);
    picture_.restore();
    return paintedRects_;
}

}  // namespace ui
