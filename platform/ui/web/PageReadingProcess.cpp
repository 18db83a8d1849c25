/*
 * Runs both ends of one exchange: the program's side starts a helper, sends it a request frame and
 * turns the reply into an outcome, while the helper's side loops over request frames and answers
 * them. Readings on different threads share one set of turns, and a turn must be had before a
 * helper is started. The program's limits are polled during the exchange, whereas the helper's own
 * are set through the kernel, which enforces them even inside a long parser call.
 */
#include "ui/web/PageReadingProcess.h"

#include "foundation/HelperProcess.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Turns.h"
#include "ui/web/ParsedPage.h"

#include <cmath>
#include <memory>

#include <sched.h>
#include <sys/resource.h>

namespace ui {

namespace {

constexpr const char* kTooLong = "The page took too long to read.";
constexpr const char* kUnreadable = "The page could not be read.";

// The address space the helper may take: far more than the largest page read takes (the sanitizers' shadow
// memory is address space too, so a sanitized helper goes without).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr rlim_t kMostAddressSpace = rlim_t{1} << 30;
#endif

// User and system time since this process started, not since the current page.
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

// The cores this process may run on.
std::size_t usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // Falling back to one core when the mask cannot be read leaves one turn to take rather than
    // none.
    return ::sched_getaffinity(0, sizeof(cores), &cores) == 0 ? static_cast<std::size_t>(CPU_COUNT(&cores)) : 1;
}

ns::Turns& readerTurns() {
    // Built on first use and shared by the whole process, so the number of turns stays as it was
    // then, even if the affinity changes later.
    static ns::Turns turns(usableCores());
    return turns;
}

void limitCpuForOnePage() {
    rlimit cpu{};
    ::getrlimit(RLIMIT_CPU, &cpu);
    // RLIMIT_CPU counts from the process's start in whole seconds, so the time already spent is
    // added and the sum rounded up: with 0.4 s spent and a limit of 1.5 s, the soft limit is
    // ceil(0.4 + 3) = 4.
    const auto soft = static_cast<rlim_t>(std::ceil(ownCpuSeconds() + 2 * PageReadingProcess::defaultLimits().cpuSeconds));
    // Only the soft limit moves, since a lowered hard limit could not be raised again for the next
    // page.
    cpu.rlim_cur = cpu.rlim_max == RLIM_INFINITY ? soft : std::min(soft, cpu.rlim_max);
    ::setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

PageReadingProcess::Limits PageReadingProcess::defaultLimits() {
    const double cpu = 1.5 * ParserBound::kPageSeconds;
    // Were kPageSeconds 2, this would give 3 s of CPU time and 30 s idle.
    return {cpu, 10 * cpu};
}

std::size_t PageReadingProcess::readersAtOnce() { return readerTurns().count(); }

PageReadingProcess::Outcome PageReadingProcess::read(const PageTransfer::Request& request,
                                                     const std::function<bool()>& stopped, Limits limits) {
    Outcome outcome;
    // Declared outside the try block so that the catch handler can still end the helper through
    // fail.
    std::unique_ptr<ns::HelperProcess> helper;
    auto fail = [&](const char* failure, const std::string& why) {
        if (helper) helper->end();
        ns::log::warn("a page could not be read: {}", why);
        outcome.page.reset();
        outcome.failure = failure;
        // The lambda holds outcome by reference, so without the move the return would copy it.
        return std::move(outcome);
    };
    const auto isStopped = [&stopped] { return stopped && stopped(); };
    // Whatever fails in the reading, running out of memory included, fails the page rather than its worker.
    try {
        const auto turn = readerTurns().take(stopped);
        if (!turn) return outcome;
        std::string why;
        helper = ns::HelperProcess::start(ns::appendPathComponent(ns::helpersFolder(), kProgram), {}, &why,
                                          ns::HelperProcess::Errors::kept);
        if (!helper) return fail(kUnreadable, why);
        enum class Ending { None, Stopped, TooLong } ending = Ending::None;
        // Asked repeatedly during the exchange, which has no timeout of its own. A stop is tested
        // before the limits, so a reading that is both stopped and overdue ends without a failure
        // message.
        const auto giveUp = [&] {
            outcome.helperSeconds = helper->cpuSeconds().value_or(outcome.helperSeconds);
            if (isStopped())
                ending = Ending::Stopped;
            else if (outcome.helperSeconds > limits.cpuSeconds || helper->idleSeconds() > limits.idleSeconds)
                ending = Ending::TooLong;
            return ending != Ending::None;
        };
        std::optional<std::string> reply;
        if (helper->send(PageTransfer::write(request), ns::frames::kNoTimeout, &why, giveUp))
            reply = helper->receive(ns::frames::kNoTimeout, &why, giveUp, PageTransfer::mostPageBytes(request));
        outcome.helperSeconds = helper->cpuSeconds().value_or(outcome.helperSeconds);
        helper->end();
        if (ending == Ending::Stopped) return outcome;
        // The ending is looked at before the reply, as giving up also leaves no reply and would
        // otherwise be reported as unreadable.
        if (ending == Ending::TooLong) return fail(kTooLong, "its reader was ended");
        if (!reply) return fail(kUnreadable, why);
        outcome.page = PageTransfer::readPage(*reply, request, stopped);
        // Decoding is given the stop test too, so a missing page counts as a failure only if
        // nobody has stopped the reading.
        if (outcome.page || isStopped()) return outcome;
        return fail(kUnreadable, "its reader answered something that is no page");
    } catch (const std::exception& e) {
        return fail(kUnreadable, e.what());
    }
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
        // Renewed for each request, because the CPU time of earlier pages stays in the process's
        // total.
        limitCpuForOnePage();
        if (!ns::frames::write(channel, PageTransfer::write(request->read()), ns::frames::kNoTimeout, &error)) break;
    }
    if (!error.empty()) ns::log::error("{}: {}", kProgram, error);
    return error.empty() ? 0 : 1;
}

}  // namespace ui
