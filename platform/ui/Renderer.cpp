#include "ui/Renderer.h"

#include "foundation/Configuration.h"
#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Application.h"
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

void paint(View& view, gfx::Context& context, double inheritedAlpha) {
    if (view.isHidden() || view.alpha() <= 0) return;
    const double alpha = inheritedAlpha * view.alpha();
    const Layer& layer = view.layer();
    const gfx::Rect b = view.bounds();
    context.save();
    context.setAlpha(alpha);

    const gfx::Color& background = view.backgroundColor();
    if (layer.shadowOpacity() > 0 && !background.isClear()) {
        context.save();
        context.setShadow(layer.shadowOffset(), layer.shadowRadius(),
                          layer.shadowColor().withAlpha(layer.shadowColor().a * layer.shadowOpacity()));
        context.setFillColor(background.isPattern() ? gfx::Color::white() : background);
        addShape(context, b, layer.cornerRadius());
        context.fillPath();
        context.restore();
    }
    if (view.clipsToBounds()) {
        addShape(context, b, layer.cornerRadius());
        context.clip();
    }
    if (background.isPattern()) {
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

    for (const auto& sub : std::vector<View::Ptr>(view.subviews())) {
        context.save();
        const gfx::Rect sb = sub->bounds();
        context.translate(sub->center().x, sub->center().y);
        context.concat(sub->transform());
        context.translate(-sb.width() / 2 - sb.x(), -sb.height() / 2 - sb.y());
        paint(*sub, context, alpha);
        context.restore();
    }
    context.save();
    view.drawOverSubviews(context, b);
    context.restore();

    if (layer.borderWidth() > 0) {
        const double w = layer.borderWidth();
        context.setStrokeColor(layer.borderColor());
        context.setLineWidth(w);
        addShape(context, b.insetBy(w / 2, w / 2), std::max(0.0, layer.cornerRadius() - w / 2));
        context.strokePath();
    }
    context.restore();
}

void paintStatusBar(gfx::Context& context, const gfx::Rect& bounds) {
    const gfx::Rect bar(bounds.x(), bounds.y(), bounds.width(), Screen::kStatusBarHeight);
    context.setFillColor(gfx::Color::black());
    context.fillRect(bar);
    gfx::drawText(context, ns::configuration().name, bar.offsetBy(0, 2), gfx::Font::boldSystemFontOfSize(12), gfx::Color::white(),
                  gfx::LineBreakMode::Clip, gfx::TextAlignment::Center);
}

}  // namespace

void renderView(View& view, gfx::Context& context) {
    paint(view, context, 1);
    if (dynamic_cast<Window*>(&view) && !Application::shared().isStatusBarHidden()) {
        context.save();
        paintStatusBar(context, view.bounds());
        context.restore();
    }
}

gfx::Image::Ptr renderToImage(View& view, double scale) {
    view.layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    gfx::Context context(b.size, scale);
    context.translate(-b.x(), -b.y());
    renderView(view, context);
    return context.image();
}

bool renderToPng(View& view, const std::filesystem::path& path, double scale, std::string* error) {
    view.layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    gfx::Context context(b.size, scale);
    context.translate(-b.x(), -b.y());
    renderView(view, context);
    return context.writePng(path, error);
}

}  // namespace ui
