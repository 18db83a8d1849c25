#pragma once

#include "ui/web/DownloadedPage.h"
#include "ui/web/PageTransfer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ui {

// Pages read in a helper program of their own (kProgram, among the helper programs), which the operating system can
// end whatever the HTML parser is doing inside one call: the program ends it once the load no longer wants the page,
// once it has spent its CPU time on the page, or once it has sat idle too long. The helper reads a page as the
// program would (PageTransfer::Request::read), within the page's ParserBound, so that a page the bound cuts shows
// what was read before the cut; it limits its own memory, and its CPU time should the program be gone. A few pages
// are read at once, one for each core the program may run on: the others wait their turn, and a page's limits count
// from its own helper's start. The helper's answer is read as any stranger's bytes are, weighed against its request
// (PageTransfer::readPage), and what it writes to its standard error is kept to a few kilobytes. A page whose reading
// had to be ended, or failed in any way (its helper ended without an answer among them), shows nothing, and its load
// fails saying so.
class PageReadingProcess {
public:
    static constexpr const char* kProgram = "web-page-reader";

    struct Limits {
        double cpuSeconds;   // of the helper, its start included
        // Of the helper's time since its start in which it neither ran nor waited for a CPU: a backstop for a helper
        // that stalls, which grows with how long a busy machine keeps the helper waiting.
        double idleSeconds;
    };
    // Room past the bound's own time, so that the bound cuts every page it can before the helper is ended.
    static Limits defaultLimits();
    // How many pages are read at once.
    static std::size_t readersAtOnce();

    struct Outcome {
        std::optional<DownloadedPage> page;
        // Why there is no page, in words for the person who asked for it; empty for a reading that was stopped.
        std::string failure;
        double helperSeconds = 0;  // the CPU time the helper spent
    };

    // Reads the page in a helper of its own once it has its turn; `stopped` is asked as it waits and goes, and once it
    // says so the helper is ended and the outcome is empty.
    static Outcome read(const PageTransfer::Request& request, const std::function<bool()>& stopped = {},
                        Limits limits = defaultLimits());

    // The helper's side: reads each page requested on the `channel` and answers it, until the channel closes. The
    // program's exit status.
    static int serve(int channel);
};

}  // namespace ui
