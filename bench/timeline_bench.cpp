// A timeline's merge: a page of 50 older posts appended to a list of 1,000 (duplicates left out), and a refresh
// of 50 newer posts put in front of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Classes/Menu/Myweibo/HomeView/StatusTimeline.h"

namespace {

// Ids count down from `firstId`, newest first: page(100000, 1000) runs from 100000 to 99001. Keep
// `count` no larger than `firstId`, or the unsigned subtraction wraps around.
StatusList page(std::uint64_t firstId, int count) {
    StatusList out;
    for (int i = 0; i < count; ++i) {
        auto status = std::make_shared<Status>();
        status->aid = firstId - static_cast<std::uint64_t>(i);
        status->text = "今天天气真好，一起去公园散步吧！";
        out.push_back(status);
    }
    return out;
}

void BM_AppendPageOf50To1000(benchmark::State& state) {
    const StatusList listed = page(100000, 1000);
    // Starts at 99000, right below the last listed id, 99001, so no post is a duplicate and all 50
    // count towards the 1,050 checked below.
    const StatusList older = page(100000 - 1000, 50);
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in each pass, as a timeline that already held these 50 posts would have only
        // duplicates to merge.
        SinaTimeline timeline;
        timeline.replaceWithPage(listed);
        StatusList next = older;
        state.ResumeTiming();
        timeline.appendPage(std::move(next));
        if (timeline.items().size() != 1050) state.SkipWithError("the page was not appended");
    }
}
BENCHMARK(BM_AppendPageOf50To1000)->Unit(benchmark::kMicrosecond);

void BM_PrependPageOf50To1000(benchmark::State& state) {
    const StatusList listed = page(100000, 1000);
    // Ids 100050 to 100001, ending just above the newest listed post, 100000, so again nothing
    // overlaps.
    const StatusList newer = page(100050, 50);
    for (auto _ : state) {
        state.PauseTiming();
        SinaTimeline timeline;
        timeline.replaceWithPage(listed);
        // The call below moves from its argument, so each pass hands over a copy, made while the
        // clock is stopped, and `newer` stays whole for the next.
        StatusList next = newer;
        state.ResumeTiming();
        timeline.prependPage(std::move(next));
        if (timeline.items().size() != 1050) state.SkipWithError("the page was not put in front");
    }
}
BENCHMARK(BM_PrependPageOf50To1000)->Unit(benchmark::kMicrosecond);

}  // namespace
