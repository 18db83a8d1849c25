// List rows: a screenful of timeline rows (pictures, reposts, Chinese text) built, laid out and rendered at 2x,
// and the heights of 200 rows, with the pinned fonts. The pictures are kept by the caches, as while scrolling.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchTimeline.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "graphics/Context.h"
#include "graphics/Image.h"
#include "services/DataCache.h"
#include "ui/Idle.h"
#include "ui/Renderer.h"

namespace {

const char* const kTexts[] = {
    "今天天气真好，一起去公园散步吧！春天来了，公园里的花都开了。",
    "这个消息太让人震惊了，大家怎么看？分享图片 http://t.cn/zOxkL2B",
    "@新浪科技 手机客户端更新了，多账号同时发布很方便，定时发布也不错。",
    "#话题讨论# 周末去哪里玩？推荐几个好地方吧，最好是近一点的。",
};

std::string png(std::uint32_t argb, int side) {
    const auto bytes = gfx::Image::fromPixels(side, side, std::vector<std::uint32_t>(side * side, argb))->pngData();
    return {bytes.begin(), bytes.end()};
}

// A private home whose caches hold the avatar and the picture, and the session's display settings.
void prepare() {
    if (!bench::startTimelineSession()) return;
    auto& disk = kit::DataCache::shared().disk();
    disk.setData("http://pics.example/avatar.png", png(0xFF3366CCu, 50));
    disk.setData("http://pics.example/picture.png", png(0xFFEE8844u, 120));
}

// Post `i` of a timeline; `round` makes every text one never measured before.
std::shared_ptr<Status> makePost(int i, int round) {
    auto status = std::make_shared<Status>();
    status->text = std::string(kTexts[i % 4]) + " 第" + std::to_string(round) + "轮" + std::to_string(i);
    status->created_at = "Tue Jun 05 09:03:27 +0800 2012";
    status->source = R"(<a href="http://weibo.com/">新浪微博</a>)";
    status->fcount = i * 7;
    status->mcount = i * 3;
    status->user = std::make_shared<User>();
    status->user->screen_name = "用户" + std::to_string(i);
    status->user->profile_image_url = "http://pics.example/avatar.png";
    status->user->verified = i % 3 == 0;
    if (i % 2 == 0) {
        status->thumbnail_pic = status->original_pic = "http://pics.example/picture.png";
    } else {
        auto reposted = makePost(i + 1, round);
        reposted->thumbnail_pic = reposted->original_pic = "http://pics.example/picture.png";
        reposted->retweeted_status.reset();
        status->retweeted_status = reposted;
    }
    return status;
}

std::vector<std::shared_ptr<Status>> posts(int count, int round = 0) {
    std::vector<std::shared_ptr<Status>> out;
    for (int i = 0; i < count; ++i) out.push_back(makePost(i, round));
    return out;
}

struct NoScreen : StatusRowTarget {
    void showImage(ui::Button&) override {}
};

// 20 posts configured into reused rows stacked as a table shows them, then one 320×480 frame at 2x into the
// window's surface. With `firstSight` every frame shows posts whose texts were never measured before; otherwise
// the same posts again, as a table reloads and redraws them. The rows' pictures have arrived before the frames are
// timed (read from the disk cache and drawn on workers, answered by the main loop), as on a screen at rest.
void timelineFrames(benchmark::State& state, bool firstSight) {
    prepare();
    const auto target = std::make_shared<NoScreen>();
    const auto placeholder = OVerallimage::sharedOVerallimage().broad_detaillogImage();
    auto screen = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 480});
    screen->setBackgroundColor(gfx::Color::white());
    gfx::Context frame({320, 480}, 2);
    std::vector<std::shared_ptr<CustomTableCellView>> rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "CustomTableCell"));
        screen->addSubview(rows.back());
    }
    auto show = [&](const std::vector<std::shared_ptr<Status>>& timeline) {
        double y = 0;
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            const double height = CustomTableCellView::weiboHeight(*timeline[i]);
            rows[i]->setFrame({0, y, 320, height});
            rows[i]->setweiboHomeListNewCell_LogImage_target_Index(*timeline[i], placeholder, target,
                                                                   static_cast<int>(i));
            y += height;
        }
        screen->layoutIfNeeded();
        ui::renderView(*screen, frame);
    };
    int round = 0;
    auto timeline = posts(20, round);
    show(timeline);
    if (!ui::waitUntilIdle() || kit::DataCache::shared().memoryBytes() == 0) {
        state.SkipWithError("the rows' pictures never arrived");
        return;
    }
    for (auto _ : state) {
        if (firstSight) {
            state.PauseTiming();
            timeline = posts(20, ++round);
            state.ResumeTiming();
        }
        show(timeline);
    }
}

void BM_TimelineScreenFrame(benchmark::State& state) { timelineFrames(state, false); }
BENCHMARK(BM_TimelineScreenFrame)->Unit(benchmark::kMillisecond);
void BM_TimelineScreenFrameFirstSight(benchmark::State& state) { timelineFrames(state, true); }
BENCHMARK(BM_TimelineScreenFrameFirstSight)->Unit(benchmark::kMillisecond);

// The heights of 200 rows of the three status kinds, of posts seen before (a reload) or never (`firstSight`).
void rowHeights(benchmark::State& state, bool firstSight) {
    prepare();
    int round = 0;
    auto timeline = posts(200, round);
    for (auto _ : state) {
        if (firstSight) {
            state.PauseTiming();
            timeline = posts(200, ++round);
            state.ResumeTiming();
        }
        int total = 0;
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            const Status& status = *timeline[i];
            total += i % 3 == 0 ? CustomTableCellView::weiboHeight(status)
                     : i % 3 == 1 ? CustomTableCellView::computeHeight(status)
                                  : CustomTableCellView::TopicHeight(status);
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_RowHeights200(benchmark::State& state) { rowHeights(state, false); }
BENCHMARK(BM_RowHeights200)->Unit(benchmark::kMillisecond);
void BM_RowHeights200FirstSight(benchmark::State& state) { rowHeights(state, true); }
BENCHMARK(BM_RowHeights200FirstSight)->Unit(benchmark::kMillisecond);

}  // namespace
