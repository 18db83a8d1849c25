// Launch with a stored login, from starting the process to the first screen at rest, against the stand-in; beside
// the process start alone (a process of the same program that ends as its main begins). The bound a launch is
// held to is the process start plus the round trips of the requests it made: the rest is the program's own work.
// The program runs itself for each: `--start` and `--launch` name what the started process does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <ctime>
#include <stdexcept>
#include <string>

#include "BenchSelf.h"
#include "BenchLogin.h"
#include "Classes/ApplicationLaunch.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "foundation/RunLoop.h"
#include "foundation/UrlLoader.h"
#include "ui/Idle.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

namespace {

double monotonicSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What a started process reports on its one line of output.
struct Report {
    double readyAt = 0;         // monotonic seconds when it reached the point measured
    double requestSeconds = 0;  // time spent in its requests until then
    unsigned long requests = 0;
    double cpuSeconds = 0;      // processor time the process used, on every thread
};

// Runs this program with `mode` and reads its report; the time the process was started at comes back too.
Report run(const char* mode, double* startedAt) {
    *startedAt = monotonicSeconds();
    const auto ran = bench::runSelf(mode);
    Report report;
    report.cpuSeconds = ran.cpuSeconds;
    if (!ran.succeeded || std::sscanf(ran.output.c_str(), "%lf %lf %lu", &report.readyAt, &report.requestSeconds,
                                      &report.requests) != 3)
        throw std::runtime_error(std::string(mode) + " failed: " + ran.output);
    return report;
}

// The demo product user's login kept as the login screen keeps it, the first-use guide closed as its last page
// closes it, and one launch for what a first launch does once (the first-run record): the launches measured are
// the everyday ones.
void prepare() {
    static const bool done = [] {
        bench::startWithStoredLogin();
        double startedAt = 0;
        run("--launch", &startedAt);
        return true;
    }();
    (void)done;
}

// The run's report, or nothing with the benchmark failed by why the run failed.
std::optional<Report> reported(benchmark::State& state, const char* mode, double* startedAt) {
    try {
        return run(mode, startedAt);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return std::nullopt;
    }
}

void BM_ProcessStart(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        double startedAt = 0;
        const auto started = reported(state, "--start", &startedAt);
        if (!started) return;
        state.SetIterationTime(started->readyAt - startedAt);
    }
}
BENCHMARK(BM_ProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// Counters: the requests made, their round trips, the launch over its bound (process start + round trips), and
// the processor time the launch used beyond a process start's (on a loaded machine the bound is only met when the
// launch gets the processor as soon as it needs it; this figure shows how much it needs).
void BM_LaunchToFirstScreen(benchmark::State& state) {
    prepare();
    double launches = 0, bounds = 0, roundTrips = 0, requests = 0, ownCpu = 0;
    for (auto _ : state) {
        double startedAt = 0;
        const auto start = reported(state, "--start", &startedAt);
        if (!start) return;
        const double processStart = start->readyAt - startedAt;
        const auto launch = reported(state, "--launch", &startedAt);
        if (!launch) return;
        const double seconds = launch->readyAt - startedAt;
        state.SetIterationTime(seconds);
        launches += seconds;
        bounds += processStart + launch->requestSeconds;
        roundTrips += launch->requestSeconds;
        requests += double(launch->requests);
        ownCpu += launch->cpuSeconds - start->cpuSeconds;
    }
    const double n = double(state.iterations());
    state.counters["requests"] = requests / n;
    state.counters["round_trips_ms"] = roundTrips / n * 1e3;
    state.counters["over_bound"] = launches / bounds;
    state.counters["own_cpu_ms"] = ownCpu / n * 1e3;
}
BENCHMARK(BM_LaunchToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The started process: launches the application with the stored login and reports when the home page is shown
// and at rest.
int launchToFirstScreen() {
    ns::configure(appConfiguration(BuildSettings::shared()));
    auto app = startApplication();
    const bool shown = ns::RunLoop::main().runUntil(
        [&] { return !app->isLaunching() && app->homePageNavigat && app->homePageNavigat->view()->window(); }, 30);
    ui::waitUntilIdle(10);
    const double readyAt = monotonicSeconds();
    const auto totals = ns::UrlLoader::totals();
    endApplication(app);
    if (!shown) return 1;
    std::printf("%.9f %.9f %lu\n", readyAt, totals.seconds, static_cast<unsigned long>(totals.exchanges));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--start") == 0) {
        std::printf("%.9f 0 0\n", monotonicSeconds());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--launch") == 0) return launchToFirstScreen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
