// A camera photo of 3000 x 2000 from taking to sending, against the stand-in, as a person takes it: the composer
// opened from the home page of a stored login, the camera, 拍照, 保存 in the photo editor, a word typed, 发送 until
// "发送成功！". The walk runs in a process of its own (this program run with `--walk`), so its peak resident size is
// the walk's alone. Counters: that peak, the resident size at each step, the time from 保存 until the composer is
// back in front (the editor gone, the main loop free) and until it shows the picture. The second benchmark takes the
// same walk with every core of the machine kept busy, by threads of the same priority, from 保存 until the picture
// shows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchSelf.h"
#include "BenchLogin.h"
#include "Classes/ApplicationLaunch.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/Files.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Idle.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr int kWidth = 3000, kHeight = 2000;
constexpr double kMegabyte = 1 << 20;

double monotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A photo as a camera writes one: smooth light over the scene, shapes with edges, and the sensor's grain, so that it
// compresses as photos do (about 2 bytes a pixel at JPEG quality 0.9 would be a flat picture's 20 times).
std::string photoFile() {
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    std::uint32_t seed = 12345;
    auto grain = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 28) - 8;
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool disc = (x - 1000) * (x - 1000) + (y - 900) * (y - 900) < 500 * 500;
            const bool block = x > 1800 && x < 2600 && y > 300 && y < 1500;
            int r = 40 + x * 150 / kWidth, g = 80 + y * 120 / kHeight, b = 200 - (x + y) * 100 / (kWidth + kHeight);
            if (disc) r = 220, g = 160 - (y - 400) / 10, b = 60;
            if (block) r = 30 + (x / 40 % 2) * 60, g = 90, b = 40 + (y / 40 % 2) * 60;
            const auto channel = [&](int value) { return std::uint32_t(std::clamp(value + grain(), 0, 255)); };
            pixels[std::size_t(y) * kWidth + std::size_t(x)] =
                0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    const auto jpeg = gfx::Image::fromPixels(kWidth, kHeight, std::move(pixels))->jpegData(0.9);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("hfpilot-photo-" + std::to_string(::getpid()) + ".jpg")).string();
    if (!ns::writeFileAtomically(path, jpeg)) throw std::runtime_error("the photo could not be written");
    return path;
}

// What the walk reports on its one line.
struct Report {
    double peakMB = 0, loginMB = 0, cameraMB = 0, editorMB = 0, savedMB = 0, sentMB = 0;
    double saveMs = 0, pictureMs = 0;
};

// The stand-in, the demo user's stored login (as launch_bench keeps it) and the photo, once for the run.
const std::string& prepare() {
    static const std::string photo = [] {
        bench::startWithStoredLogin();
        return photoFile();
    }();
    return photo;
}

std::optional<Report> walkInChild(benchmark::State& state, const std::string& photo, bool busy) {
    const auto ran = bench::runSelf(busy ? "--walk-busy" : "--walk", photo.c_str());
    Report r;
    if (!ran.succeeded || std::sscanf(ran.output.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf", &r.peakMB, &r.loginMB,
                                      &r.cameraMB, &r.editorMB, &r.savedMB, &r.sentMB, &r.saveMs, &r.pictureMs) != 8) {
        state.SkipWithError(("the walk failed: " + ran.output).c_str());
        return std::nullopt;
    }
    return r;
}

void BM_CameraPhotoTakenEditedSaved(benchmark::State& state) {
    const std::string& photo = prepare();
    for (auto _ : state) {
        const auto report = walkInChild(state, photo, state.range(0) != 0);
        if (!report) return;
        state.SetIterationTime(report->saveMs / 1e3);
        state.counters["peak_MB"] = report->peakMB;
        state.counters["peak_budget_MB"] = 160;
        state.counters["login_MB"] = report->loginMB;
        state.counters["camera_MB"] = report->cameraMB;
        state.counters["editor_MB"] = report->editorMB;
        state.counters["saved_MB"] = report->savedMB;
        state.counters["sent_MB"] = report->sentMB;
        state.counters["save_ms"] = report->saveMs;
        state.counters["save_budget_ms"] = 100;
        state.counters["picture_shown_ms"] = report->pictureMs;
    }
}
BENCHMARK(BM_CameraPhotoTakenEditedSaved)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// -- The walk, in its own process.

double residentMB() { return double(ns::residentBytes()) / kMegabyte; }

bool runUntil(const std::function<bool()>& done, double seconds = 30) {
    return ns::RunLoop::main().runUntil(done, seconds);
}

void rest() {
    // Replies and pictures come from workers; the screen rests once none runs.
    while (!ui::waitUntilIdle(2) && ns::runningWorkers() > 0) runUntil([] { return ns::runningWorkers() == 0; }, 60);
}

ui::Button* buttonTitled(ui::View& root, std::string_view title) {
    return static_cast<ui::Button*>(ui::findView(root, [&](ui::View& view) {
        auto* button = dynamic_cast<ui::Button*>(&view);
        return button && button->currentTitle() == title;
    }));
}

void tap(ui::Button& button) { button.sendActionsForControlEvents(ui::ControlEventTouchUpInside); }

int fail(const char* why) {
    std::printf("%s\n", why);
    return 1;
}

// Threads that keep every core busy while they live, as other programs would.
class Load {
public:
    Load() {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t sink = 0;
                while (!stop_) sink = sink + 1;
            });
    }
    ~Load() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

int walk(const char* photo, bool busy) {
    ns::configure(appConfiguration(BuildSettings::shared()));
    // As the program takes the camera's picture from HFPILOT_CAMERA_PICTURE.
    std::string error;
    if (!ui::ImagePickerController::setCameraPictureFile(photo, &error)) return fail(error.c_str());
    auto app = startApplication();
    if (!runUntil([&] { return !app->isLaunching() && app->homePageNavigat && app->homePageNavigat->view()->window(); }))
        return fail("no home page");
    rest();
    // The offers the launch brought (a newer version) are put aside, as a person does.
    for (const auto& alert : ui::Application::shared().visibleAlerts()) alert->tapButton(alert->cancelButtonIndex());
    rest();
    Report report;
    report.loginMB = residentMB();

    auto home = std::dynamic_pointer_cast<HomeViewController>(app->homePageNavigat->topViewController());
    if (!home) return fail("no home page");
    home->BroadcastButtonClick(-1);
    rest();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app->homePageNavigat->presentedViewController());
    auto composer = stack ? std::dynamic_pointer_cast<SentViewController>(stack->topViewController()) : nullptr;
    if (!composer) return fail("no composer");
    composer->PhotoButtonClick();
    rest();
    auto sheets = ui::Application::shared().visibleActionSheets();
    if (sheets.empty() || !sheets.back()->tapButton("相机")) return fail("no camera in the picture sheet");
    rest();
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack->presentedViewController());
    auto* shutter = picker ? buttonTitled(*picker->view(), "拍照") : nullptr;
    if (!shutter) return fail("no camera");
    report.cameraMB = residentMB();
    tap(*shutter);
    // The walk holds no screen a person has left.
    picker.reset();
    rest();
    auto editor = std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack->presentedViewController());
    auto* save = editor ? buttonTitled(*editor->view(), "保存") : nullptr;
    if (!save) return fail("no photo editor");
    report.editorMB = residentMB();

    std::optional<Load> load;
    if (busy) load.emplace();
    const double saved = monotonicSeconds();
    tap(*save);
    editor.reset();
    ns::RunLoop::main().runUntilIdle();
    if (stack->presentedViewController()) return fail("the editor stayed");
    report.saveMs = (monotonicSeconds() - saved) * 1e3;
    if (!runUntil([&] { return composer->pictureView() && composer->pictureView()->image(); }))
        return fail("the composer never showed the photo");
    report.pictureMs = (monotonicSeconds() - saved) * 1e3;
    load.reset();
    rest();
    report.savedMB = residentMB();

    // The services refuse a post that repeats an earlier one: each walk's is its own.
    composer->textView()->insertText("日出 " + std::to_string(::getpid()));
    composer->sendButtonClick();
    if (!runUntil([] { return !ui::Application::shared().visibleAlerts().empty(); }, 120)) return fail("no outcome");
    const auto alerts = ui::Application::shared().visibleAlerts();
    const std::string outcome = alerts.back()->message();
    if (outcome.find("发送成功") == std::string::npos) return fail(("not sent: " + outcome).c_str());
    alerts.back()->tapButton("确定");
    rest();
    report.sentMB = residentMB();
    report.peakMB = double(ns::peakResidentBytes()) / kMegabyte;
    composer.reset();
    stack.reset();
    home.reset();
    endApplication(app);
    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.3f %.3f\n", report.peakMB, report.loginMB, report.cameraMB,
                report.editorMB, report.savedMB, report.sentMB, report.saveMs, report.pictureMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--walk") == 0) return walk(argv[2], false);
    if (argc == 3 && std::strcmp(argv[1], "--walk-busy") == 0) return walk(argv[2], true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
