// Frames of the screens, each beside a plain fill of the same surface: the side menu (the moved screen with its
// shadow over the menu) and a page of labelled tiles with pictures, drawn into a frame buffer kept between frames
// as the window draws them. And GIFs playing in a window for a few seconds of real time, painted as the desktop
// host paints them, counted in the share of a core the main thread and the whole process take.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchPlaying.h"
#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/testing/GifWriting.h"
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
    bench::configureScreen();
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

// ---- GIFs playing ----

// The GIFs played for three seconds of real time; fails unless the screen was painted at least `leastFramesASecond`.
void play(benchmark::State& state, const std::vector<std::pair<std::vector<std::uint8_t>, gfx::Rect>>& gifs,
          double leastFramesASecond) {
    bench::PlayingWindow window;
    for (const auto& [gif, frame] : gifs)
        if (!window.show(gif, frame)) {
            state.SkipWithError("a GIF was not decoded as an animation");
            return;
        }
    bench::PlayingWindow::Played played;
    for (auto _ : state) played = window.play(3);
    const double framesASecond = double(played.frames) / played.seconds;
    if (framesASecond < leastFramesASecond) {
        state.SkipWithError(("the GIFs painted " + std::to_string(framesASecond) + " frames a second").c_str());
        return;
    }
    state.counters["main_thread_core_pct"] = played.mainThreadCpu / played.seconds * 100;
    state.counters["process_core_pct"] = played.processCpu / played.seconds * 100;
    state.counters["frames_a_second"] = framesASecond;
}

// Two ordinary GIFs, one of 20 frames a second and one of 10.
void BM_TwoOrdinaryGifsPlaying(benchmark::State& state) {
    play(state,
         {{gfx::testing::ordinaryAnimation(200, 150, 40, 5), {10, 40, 200, 150}},
          {gfx::testing::ordinaryAnimation(160, 120, 20, 10), {60, 240, 160, 120}}},
         15);
}
BENCHMARK(BM_TwoOrdinaryGifsPlaying)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_GifOf50FramesASecondPlaying(benchmark::State& state) {
    play(state, {{gfx::testing::ordinaryAnimation(200, 150, 50, 2), {60, 160, 200, 150}}}, 25);
}
BENCHMARK(BM_GifOf50FramesASecondPlaying)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
