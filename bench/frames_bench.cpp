// Frames of the screens, each beside a plain fill of the same surface: the side menu (the moved screen with its
// shadow over the menu) and a page of labelled tiles with pictures, drawn into a frame buffer kept between frames
// as the window draws them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "graphics/Context.h"
#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr double kScale = 2;

gfx::Image::Ptr picture(std::uint32_t argb, int side) {
    std::vector<std::uint32_t> pixels(std::size_t(side) * side);
    for (int i = 0; i < side * side; ++i) pixels[i] = argb ^ std::uint32_t((i * 2654435761u) & 0x003f3f3f);
    return gfx::Image::fromPixels(side, side, std::move(pixels));
}

// A page as the home page has it: a title bar and a grid of tiles, each a picture scaled down and a label.
ui::View::Ptr page() {
    auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 460));
    root->setBackgroundColor(gfx::Color::white());
    auto bar = std::make_shared<ui::Label>(gfx::Rect(0, 0, 320, 44));
    bar->setText("首页");
    bar->setBackgroundColor(gfx::Color::rgb(0.2, 0.4, 0.7));
    root->addSubview(bar);
    const auto icon = picture(0xff3366ccu, 180);
    for (int i = 0; i < 9; ++i) {
        const gfx::Rect tile(2 + (i % 3) * 106, 50 + (i / 3) * 106, 104, 104);
        auto image = std::make_shared<ui::ImageView>(gfx::Rect(tile.x() + 27, tile.y() + 12, 50, 50));
        image->setImage(icon);
        root->addSubview(image);
        auto label = std::make_shared<ui::Label>(gfx::Rect(tile.x(), tile.y() + 70, tile.width(), 24));
        label->setText(std::string("写微博 信息源 图片库").substr((i % 3) * 10, 9));
        label->setTextAlignment(gfx::TextAlignment::Center);
        root->addSubview(label);
    }
    return root;
}

std::shared_ptr<ui::Window> window() {
    static const bool configured = [] {
        ns::configure(appConfiguration(BuildSettings::shared()));
        return true;
    }();
    (void)configured;
    ui::Screen::main().setSize(ui::Screen::kPhoneSize);
    auto window = std::make_shared<ui::Window>();
    window->setBackgroundColor(gfx::Color::black());
    return window;
}

void drawFrames(benchmark::State& state, ui::Window& window) {
    gfx::Context frame(window.bounds().size, kScale, true);
    window.layoutIfNeeded();
    ui::renderView(window, frame);  // what the screen keeps between frames is made once, before the timing
    for (auto _ : state) {
        ui::renderView(window, frame);
        benchmark::ClobberMemory();
    }
}

void BM_Fill(benchmark::State& state) {
    gfx::Context frame(ui::Screen::kPhoneSize, kScale, true);
    for (auto _ : state) {
        frame.setFillColor(gfx::Color::white());
        frame.fillRect(gfx::Rect({0, 0}, ui::Screen::kPhoneSize));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Fill);

void BM_HomePageFrame(benchmark::State& state) {
    auto w = window();
    auto home = page();
    home->setFrame(gfx::Rect(0, 20, 320, 460));
    w->addSubview(home);
    drawFrames(state, *w);
}
BENCHMARK(BM_HomePageFrame);

// The side menu: the menu beneath, the screen moved aside over it with the menu's shadow.
void BM_SideMenuFrame(benchmark::State& state) {
    auto w = window();
    auto menu = page();
    menu->setFrame(gfx::Rect(0, 20, 320, 460));
    menu->setBackgroundColor(gfx::Color::rgb(0.15, 0.15, 0.18));
    w->addSubview(menu);
    auto moved = page();
    moved->setFrame(gfx::Rect(260, 20, 320, 460));
    moved->layer().setShadowColor(gfx::Color::black());
    moved->layer().setShadowOpacity(0.4);
    moved->layer().setShadowOffset({-12, 1});
    moved->layer().setShadowRadius(7);
    w->addSubview(moved);
    drawFrames(state, *w);
}
BENCHMARK(BM_SideMenuFrame);

}  // namespace
