#include "ui/web/PageReadingProcess.h"

#include "foundation/HelperProcess.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "ui/web/ParsedPage.h"

#include <chrono>
#include <cmath>

#include <sys/resource.h>

namespace ui {

namespace {

constexpr const char* kTooLong = "The page took too long to read.";
constexpr const char* kUnreadable = "The page could not be read.";

// How often a reading looks whether it is to stop, and at what the helper has spent.
constexpr double kLookEvery = 0.01;

// The address space the helper may take: far more than the largest page read takes (the sanitizers' shadow
// memory is address space too, so a sanitized helper goes without).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr rlim_t kMostAddressSpace = rlim_t{1} << 30;
#endif

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The helper's own backstops: its memory, and, for each page, its CPU time should the program that ends it be gone.
void limitMemory() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit most{kMostAddressSpace, kMostAddressSpace};
    ::setrlimit(RLIMIT_AS, &most);
#endif
}

void limitCpuForOnePage() {
    rlimit cpu{};
    ::getrlimit(RLIMIT_CPU, &cpu);
    const auto soft = static_cast<rlim_t>(std::ceil(ownCpuSeconds() + 2 * PageReadingProcess::defaultLimits().cpuSeconds));
    cpu.rlim_cur = cpu.rlim_max == RLIM_INFINITY ? soft : std::min(soft, cpu.rlim_max);
    ::setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

PageReadingProcess::Limits PageReadingProcess::defaultLimits() {
    const double cpu = 1.5 * ParserBound::kPageSeconds;
    return {cpu, 10 * cpu};
}

PageReadingProcess::Outcome PageReadingProcess::read(const PageTransfer::Request& request,
                                                     const std::function<bool()>& stopped, Limits limits) {
    Outcome outcome;
    auto fail = [&outcome](const char* failure, const std::string& why) {
        ns::log::warn("a page could not be read: {}", why);
        outcome.failure = failure;
        return std::move(outcome);
    };
    const auto start = std::chrono::steady_clock::now();
    std::string why;
    const auto helper =
        ns::HelperProcess::start(ns::appendPathComponent(ns::helpersFolder(), kProgram), {}, &why);
    if (!helper) return fail(kUnreadable, why);
    if (!helper->send(PageTransfer::write(request), limits.clockSeconds, &why)) return fail(kUnreadable, why);
    while (!helper->awaitWord(kLookEvery)) {
        if (stopped && stopped()) {
            helper->end();
            return outcome;
        }
        outcome.helperSeconds = helper->cpuSeconds().value_or(outcome.helperSeconds);
        if (outcome.helperSeconds > limits.cpuSeconds || secondsSince(start) > limits.clockSeconds) {
            helper->end();
            return fail(kTooLong, "its reader was ended");
        }
    }
    const auto reply = helper->receive(std::max(limits.clockSeconds - secondsSince(start), 0.0), &why);
    outcome.helperSeconds = helper->cpuSeconds().value_or(outcome.helperSeconds);
    helper->end();
    if (!reply) return fail(kUnreadable, why);
    outcome.page = PageTransfer::readPage(*reply);
    if (!outcome.page) return fail(kUnreadable, "its reader answered something that is no page");
    return outcome;
}

int PageReadingProcess::serve(int channel) {
    limitMemory();
    std::string error;
    while (const auto frame = ns::frames::read(channel, ns::frames::kNoTimeout, &error)) {
        const auto request = PageTransfer::readRequest(*frame);
        if (!request) {
            error = "the request is not a page to read";
            break;
        }
        limitCpuForOnePage();
        if (!ns::frames::write(channel, PageTransfer::write(request->read()), ns::frames::kNoTimeout, &error)) break;
    }
    if (!error.empty()) ns::log::error("{}: {}", kProgram, error);
    return error.empty() ? 0 : 1;
}

}  // namespace ui
