// Memory while scrolling: a timeline of 1,000 posts, each with its own avatar and picture, scrolled from top to
// bottom half a screen at a time, each step drawn once its pictures have arrived. The pictures come from the disk
// cache, as those of a list seen before do. Its counters are the process's peak resident size and what the
// caches hold at the end, beside the budgets they are held to.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchTimeline.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "foundation/Configuration.h"
#include "foundation/ProcessMemory.h"
#include "graphics/Context.h"
#include "graphics/Image.h"
#include "graphics/ScaledImageCache.h"
#include "kits/ImageCache.h"
#include "services/DataCache.h"
#include "ui/Idle.h"
#include "ui/MemoryWatch.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

constexpr int kPosts = 1000;

// A picture of its own colour for post `i`, with a line across it so that it compresses as pictures do.
std::string png(int width, int height, int i) {
    const std::uint32_t argb = 0xFF000000u | std::uint32_t(i * 2654435761u & 0x00FFFFFFu);
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, argb);
    for (int x = 0; x < width; ++x) pixels[std::size_t(x % height) * width + x] = ~argb | 0xFF000000u;
    const auto bytes = gfx::Image::fromPixels(width, height, std::move(pixels))->pngData();
    return {bytes.begin(), bytes.end()};
}

std::string avatarAddress(int i) { return "http://pics.example/avatar/" + std::to_string(i) + ".png"; }
std::string pictureAddress(int i) { return "http://pics.example/picture/" + std::to_string(i) + ".png"; }

std::shared_ptr<Status> makePost(int i) {
    auto status = std::make_shared<Status>();
    status->aid = std::uint64_t(100000 - i);
    status->text = "今天天气真好，一起去公园散步吧！春天来了，公园里的花都开了。第" + std::to_string(i) + "条";
    status->created_at = "Tue Jun 05 09:03:27 +0800 2012";
    status->source = R"(<a href="http://weibo.com/">新浪微博</a>)";
    status->user = std::make_shared<User>();
    status->user->screen_name = "用户" + std::to_string(i);
    status->user->profile_image_url = avatarAddress(i);
    status->thumbnail_pic = status->original_pic = pictureAddress(i);
    return status;
}

// A private home whose disk cache holds every avatar and picture, and the session's display settings.
void prepare() {
    if (!bench::startTimelineSession()) return;
    auto& disk = kit::DataCache::shared().disk();
    for (int i = 0; i < kPosts; ++i) {
        disk.setData(avatarAddress(i), png(50, 50, i));
        disk.setData(pictureAddress(i), png(240, 180, i + kPosts));
    }
}

struct NoScreen : StatusRowTarget {
    void showImage(ui::Button&) override {}
};

class Timeline : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Timeline() {
        for (int i = 0; i < kPosts; ++i) posts_.push_back(makePost(i));
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return kPosts; }
    double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return CustomTableCellView::weiboHeight(*posts_[std::size_t(path.row)]);
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& path) override {
        auto row = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier("Row"));
        if (!row) row = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, "Row");
        row->setweiboHomeListNewCell_LogImage_target_Index(*posts_[std::size_t(path.row)], placeholder_,
                                                           target_, path.row);
        return row;
    }

private:
    std::shared_ptr<NoScreen> target_ = std::make_shared<NoScreen>();
    std::vector<std::shared_ptr<Status>> posts_;
    gfx::Image::Ptr placeholder_ = OVerallimage::sharedOVerallimage().broad_detaillogImage();
};

void BM_Scroll1000PostsWithPictures(benchmark::State& state) {
    prepare();
    ui::watchResidentSize();
    auto timeline = std::make_shared<Timeline>();
    auto window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 320, 480});
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 480});
    table->setDataSource(timeline);
    table->setDelegate(timeline);
    window->addSubview(table);
    window->makeKeyAndVisible();
    table->reloadData();
    window->layoutIfNeeded();
    gfx::Context frame({320, 480}, 2);
    for (auto _ : state) {
        for (double y = 0; y + 480 <= table->contentSize().height; y += 240) {
            table->setContentOffset({0, y});
            window->layoutIfNeeded();
            if (!ui::waitUntilIdle()) {
                state.SkipWithError("the rows' pictures never arrived");
                return;
            }
            ui::renderView(*window, frame);
        }
        table->setContentOffset({0, 0});
    }
    if (kit::ImageCache::shared().memoryBytes() == 0) {
        state.SkipWithError("no picture was shown");
        return;
    }
    constexpr double kMegabyte = 1 << 20;
    const auto& budgets = ns::budgets();
    state.counters["peak_MB"] = double(ns::peakResidentBytes()) / kMegabyte;
    state.counters["resident_MB"] = double(ns::residentBytes()) / kMegabyte;
    state.counters["resident_budget_MB"] = double(budgets.residentBytes) / kMegabyte;
    state.counters["bodies_MB"] = double(kit::DataCache::shared().memoryBytes()) / kMegabyte;
    state.counters["pictures_MB"] = double(kit::ImageCache::shared().memoryBytes()) / kMegabyte;
    state.counters["scaled_MB"] = double(gfx::ScaledImageCache::shared().bytes()) / kMegabyte;
    state.counters["picture_budget_MB"] = double(budgets.pictureBytes) / kMegabyte;
}
BENCHMARK(BM_Scroll1000PostsWithPictures)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
