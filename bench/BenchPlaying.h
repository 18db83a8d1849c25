#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "graphics/AnimationPlayer.h"
#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
#include "ui/DisplayLink.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/ScreenPainter.h"
#include "ui/Window.h"

namespace bench {

inline double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The application's configuration and the phone's screen, once per run; the main loop in real time.
inline void configureScreen() {
    static const bool configured = [] {
        ns::configure(appConfiguration(BuildSettings::shared()));
        return true;
    }();
    (void)configured;
    ui::Screen::main().setSize(ui::Screen::kPhoneSize);
}

// GIFs in image views of a key window that a display link paints into a kept picture at 2x, as the desktop host
// paints it, each decoded on the decoder's workers to the pixels of its view as a view's picture is.
class PlayingWindow {
public:
    static constexpr double kScale = 2;

    PlayingWindow() {
        window_->setBackgroundColor(gfx::Color::white());
        window_->makeKeyAndVisible();
    }
    PlayingWindow(const PlayingWindow&) = delete;
    PlayingWindow& operator=(const PlayingWindow&) = delete;
    ~PlayingWindow() { end(); }

    // False when the GIF is not decoded as an animation.
    bool show(const std::vector<std::uint8_t>& gif, const gfx::Rect& frame) {
        std::optional<gfx::PictureDecoder::Result> decoded;
        const auto ticket = gfx::PictureDecoder::shared().decodeLater(
            std::make_shared<const std::string>(gif.begin(), gif.end()),
            {{frame.width() * kScale, frame.height() * kScale}, kScale},
            [&](gfx::PictureDecoder::Result result) { decoded = std::move(result); });
        ns::RunLoop::main().runUntil([&] { return decoded.has_value(); }, 60);
        const gfx::Image::Ptr picture = decoded ? decoded->image : nullptr;
        if (!picture || !picture->isAnimated()) return false;
        views_.push_back(std::make_shared<ui::ImageView>(frame));
        views_.back()->setImage(picture);
        window_->addSubview(views_.back());
        if (views_.size() == 1) firstWatch_ = gfx::AnimationPlayer::of(picture)->watch([this] { ++firstChanges_; });
        return true;
    }

    struct Played {
        double seconds = 0;
        double mainThreadCpu = 0, processCpu = 0;  // seconds
        unsigned long frames = 0;                   // painted
        unsigned long firstChanges = 0;             // frames the first picture shown changed to
        std::uint64_t mostResident = 0;             // bytes, sampled each tenth of a second
    };

    // Plays for `seconds` of real time, once the screen was painted whole and the players started.
    Played play(double seconds) {
        auto& loop = ns::RunLoop::main();
        loop.advance(0.5);
        Played played;
        const unsigned long frames = link_.frames(), firstChanges = firstChanges_;
        const double wall = wallSeconds(), main = cpuSeconds(CLOCK_THREAD_CPUTIME_ID),
                     process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        while (wallSeconds() - wall < seconds) {
            loop.advance(0.1);
            played.mostResident = std::max(played.mostResident, ns::residentBytes());
        }
        played.seconds = wallSeconds() - wall;
        played.mainThreadCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main;
        played.processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
        played.frames = link_.frames() - frames;
        played.firstChanges = firstChanges_ - firstChanges;
        return played;
    }

    // The views gone with their pictures, and the frames being made finished.
    void end() {
        firstWatch_ = nullptr;
        for (const auto& view : views_) view->removeFromSuperview();
        views_.clear();
        auto& loop = ns::RunLoop::main();
        loop.runUntil([] { return ns::runningWorkers() == 0; }, 60);
        loop.runUntilIdle();
    }

private:
    const bool configured_ = (configureScreen(), true);  // before the window and the painter, which take the screen
    std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
    std::vector<std::shared_ptr<ui::ImageView>> views_;
    gfx::AnimationPlayer::Watch firstWatch_;
    unsigned long firstChanges_ = 0;
    ui::ScreenPainter painter_{kScale};
    ui::DisplayLink link_{[this](const ui::Damage& damage) { painter_.paint(damage); }};
};

}  // namespace bench
