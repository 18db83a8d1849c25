/*
 * Paints a view tree into a drawing context by recursion, and wraps that for images and PNG files.
 * The two wrappers lay the view out, create a context of its size and shift the origin before
 * painting; renderView() itself does no layout. Each level saves and restores the context, so
 * clips, transforms and alpha end with the view that set them. Shadow pictures outlive a frame, as
 * each is kept in its layer.
 */
#include "ui/Renderer.h"

#include <cmath>

#include "foundation/Configuration.h"
#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Application.h"
#include "ui/MainThreadCheck.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

void addShape(gfx::Context& context, const gfx::Rect& rect, double radius) {
    context.beginPath();
    if (radius > 0)
        context.addRoundedRect(rect, radius);
    else
        context.addRect(rect);
}

// The layer's shadow, drawn from a blurred picture that the layer keeps while the view's size and the shadow's look
// are unchanged: blurring is the dearest thing a frame can do.
void paintShadow(const Layer& layer, gfx::Context& context, const gfx::Rect& b, const gfx::Color& fill) {
    Layer::ShadowPicture& kept = layer.shadowPicture();
    const gfx::Color color = layer.shadowColor().withAlpha(layer.shadowColor().a * layer.shadowOpacity());
    // Three box blurs reach three radii of half the blur each.
    const double margin = std::ceil(3 * std::lround(layer.shadowRadius() * context.scale() / 2) / context.scale()) + 1;
    // The offset is not compared because it is applied when drawing, so a shadow that only moves
    // reuses its picture.
    if (!kept.image || kept.size != b.size || kept.scale != context.scale() || kept.cornerRadius != layer.cornerRadius() ||
        kept.radius != layer.shadowRadius() || !(kept.color == color)) {
        gfx::Context picture({b.width() + 2 * margin, b.height() + 2 * margin}, context.scale());
        // A see-through background colour makes a fainter shadow when the picture is made: shadow
        // alpha 0.5 over a fill of 0.4 gives 0.2. A pattern contributes no alpha of its own.
        picture.setFillColor(fill.isPattern() ? color : color.withAlpha(color.a * fill.a));
        addShape(picture, gfx::Rect(margin, margin, b.width(), b.height()), layer.cornerRadius());
        picture.fillPath();
        picture.blur(layer.shadowRadius());
        kept = {b.size, context.scale(), layer.cornerRadius(), layer.shadowRadius(), color, picture.image()};
    }
    const gfx::Size offset = layer.shadowOffset();
    // The picture is larger than the view by the margin on each side, so it starts that much
    // earlier to put the shape exactly at the bounds plus offset.
    context.drawImage(*kept.image, gfx::Rect(b.x() - margin + offset.width, b.y() - margin + offset.height,
                                             b.width() + 2 * margin, b.height() + 2 * margin));
}

void paintStatusBar(gfx::Context& context, const gfx::Rect& bounds) {
    const gfx::Rect bar(bounds.x(), bounds.y(), bounds.width(), Screen::kStatusBarHeight);
    context.save();
    context.setFillColor(gfx::Color::black());
    context.fillRect(bar);
    gfx::drawText(context, ns::configuration().name, bar.offsetBy(0, 2), gfx::Font::boldSystemFontOfSize(12), gfx::Color::white(),
                  gfx::LineBreakMode::Clip, gfx::TextAlignment::Center);
    context.restore();
}

// `statusBarOf`: the window being painted when its status bar shows; the bar goes over its views, under those put
// at the status bar's level.
void paint(View& view, gfx::Context& context, double inheritedAlpha, const Window* statusBarOf = nullptr) {
    // Returning here drops the whole subtree, and for a window its status bar as well.
    if (view.isHidden() || view.alpha() <= 0) return;
    // The product is handed down because each view sets its alpha outright: 0.5 inside 0.5 paints
    // at 0.25.
    const double alpha = inheritedAlpha * view.alpha();
    const Layer& layer = view.layer();
    const gfx::Rect b = view.bounds();
    context.save();
    context.setAlpha(alpha);

    const gfx::Color& background = view.backgroundColor();
    // The shadow has to come before the clip, which would otherwise cut away the part outside the
    // bounds.
    if (layer.shadowOpacity() > 0 && !background.isClear()) paintShadow(layer, context, b, background);
    if (view.clipsToBounds()) {
        addShape(context, b, layer.cornerRadius());
        context.clip();
    }
    if (background.isPattern()) {
        // The inner save confines this clip to the pattern, so a view that does not clip can still
        // paint outside its bounds afterwards.
        context.save();
        addShape(context, b, layer.cornerRadius());
        context.clip();
        context.drawTiledImage(*background.pattern, b);
        context.restore();
    } else if (!background.isClear()) {
        context.setFillColor(background);
        addShape(context, b, layer.cornerRadius());
        context.fillPath();
    }
    if (const auto& contents = layer.contents())
        context.drawImage(*contents, contentRect(view.contentMode(), contents->size(), b));

    context.save();
    view.draw(context, b);
    context.restore();

    bool statusBarDue = statusBarOf != nullptr;
    // Iterates over a copy, so a draw() that changes the subview list does not disturb the loop.
    for (const auto& sub : std::vector<View::Ptr>(view.subviews())) {
        // The bar is painted once, just before the first subview at its level. This relies on such
        // subviews coming after the lower ones.
        if (statusBarDue && statusBarOf->levelOf(sub.get()) == WindowLevel::StatusBar) {
            paintStatusBar(context, b);
            statusBarDue = false;
        }
        context.save();
        const gfx::Rect sb = sub->bounds();
        // Puts the middle of the subview's bounds on its centre, with the transform acting about
        // that point. Bounds of 100 by 40 at centre (60, 30), untransformed, start at (10, 10). A
        // bounds origin of y 50 moves the content up by 50, which is how scrolled content shifts.
        context.translate(sub->center().x, sub->center().y);
        context.concat(sub->transform());
        context.translate(-sb.width() / 2 - sb.x(), -sb.height() / 2 - sb.y());
        // No window is passed on, so nested views never paint a status bar.
        paint(*sub, context, alpha);
        context.restore();
    }
    if (statusBarDue) paintStatusBar(context, b);
    context.save();
    view.drawOverSubviews(context, b);
    context.restore();

    if (layer.borderWidth() > 0) {
        const double w = layer.borderWidth();
        context.setStrokeColor(layer.borderColor());
        context.setLineWidth(w);
        // A stroke straddles its path, so the path moves in by half the width to keep the border
        // inside the bounds. With width 2 and corner radius 8, the path is inset by 1 and has
        // radius 7.
        addShape(context, b.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius() - w / 2));
        context.strokePath();
    }
    context.restore();
}

}  // namespace

void renderView(View& view, gfx::Context& context) {
    requireMainThread(typeid(view));
    // The cast gives null for anything but a window, so a plain view rendered alone gets no status
    // bar. The root's own centre and transform are not applied, as only a parent's loop does that.
    const auto* window = dynamic_cast<const Window*>(&view);
    paint(view, context, 1, Application::shared().isStatusBarHidden() ? nullptr : window);
}

gfx::Image::Ptr renderToImage(View& view, double scale) {
    view.layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    gfx::Context context(b.size, scale);
    // Bounds need not start at zero; the shift puts their origin at the picture's top left corner.
    context.translate(-b.x(), -b.y());
    renderView(view, context);
    return context.image();
}

// Gives back writePng()'s result and passes `error` straight through, null by default.
bool renderToPng(View& view, const std::filesystem::path& path, double scale, std::string* error) {
    view.layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    gfx::Context context(b.size, scale);
    context.translate(-b.x(), -b.y());
    renderView(view, context);
    return context.writePng(path, error);
}

}  // namespace ui
