/*
 * Tests the two views a photo browser is built from, with taps, drags and stepped time. The
 * PhotoView tests check how single and double taps are told apart, where zooming lands, and paging
 * between neighbours. The ThumbsView tests check the column arithmetic and count how many
 * thumbnails are made and how many are reused while the grid reloads and scrolls.
 */
#include "kits/PhotoView.h"
#include "kits/ThumbsView.h"

#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;
using kit::PhotoView;
using kit::ThumbsView;
using kit::ThumbView;

// Counts the toggles, so a test can tell a late one from a missing or doubled one.
struct Chrome : kit::PhotoViewScroller {
    int toggles = 0;
    void toggleChromeDisplay() override { ++toggles; }
};

struct PhotoViewTest : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<Chrome> chrome = std::make_shared<Chrome>();
    std::shared_ptr<PhotoView> page = std::make_shared<PhotoView>(gfx::Rect{0, 0, 320, 480});

    PhotoViewTest() {
        page->setScroller(chrome);
        page->setImage(gfx::Image::blank(640, 480));
        window->addSubview(page);
        t::settle();
    }
};

TEST_F(PhotoViewTest, ASingleTapTogglesTheBarsLaterADoubleTapZoomsInstead) {
    t::tapAt(*window, {100, 200});
    // Just before the 0.5 s wait is over; the next step reaches it.
    t::advance(PhotoView::kSingleTapDelay - 0.01);
    EXPECT_EQ(chrome->toggles, 0);
    t::advance(0.01);
    EXPECT_EQ(chrome->toggles, 1);

    t::advance(5);  // well apart from the last tap
    t::tapAt(*window, {100, 200});
    t::tapAt(*window, {100, 200});
    t::advance(1);
    EXPECT_EQ(chrome->toggles, 1) << "the second tap cancels the first one's toggle";
    EXPECT_DOUBLE_EQ(page->zoomScale(), PhotoView::kDoubleTapZoom);
    // The tapped point is brought to the middle, as far as the picture reaches.
    EXPECT_DOUBLE_EQ(page->contentOffset().x, 100 * 2.5 - 160);
    // At 2.5 times, the 320 by 480 page shows 128 by 192 of the content. Centred on (100, 200)
    // that starts at (36, 104), so the offset is (90, 260), inside the 800 by 1200 content and not
    // limited by its edges.
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 200 * 2.5 - 240);

    t::advance(5);
    t::tapAt(*window, {100, 200});
    t::tapAt(*window, {100, 200});
    t::advance(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1) << "a double tap on a zoomed picture shows it whole again";

    // Far above the limit of 5, to show that the scale is held there.
    page->setZoomScale(20);
    EXPECT_DOUBLE_EQ(page->zoomScale(), PhotoView::kMaximumZoom);
    page->turnOffZoom();
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
    EXPECT_EQ(page->imageView().frame(), (gfx::Rect{0, 0, 320, 480}));
}

TEST_F(PhotoViewTest, PagesSideBySideInAPagingViewSwipeToTheNext) {
    // The fixture's own page would otherwise share the window with the paging view.
    page->removeFromSuperview();
    // The viewer's geometry: pages 320 wide with 20 points either side.
    auto paging = std::make_shared<ui::ScrollView>(gfx::Rect{-20, 0, 360, 480});
    paging->pagingEnabled = true;
    paging->setContentSize({360 * 3, 240});
    window->addSubview(paging);
    std::vector<std::shared_ptr<PhotoView>> pages;
    for (int i = 0; i < 3; ++i) {
        // Pages are 360 apart and start 20 in. With the paging view at x = -20, page 0 fills the
        // window at offset 0 and page 1 at offset 360.
        auto p = std::make_shared<PhotoView>(gfx::Rect{360.0 * i + 20, 0, 320, 480});
        p->index = i;
        p->setScroller(chrome);
        p->setImage(gfx::Image::blank(320, 240));
        paging->addSubview(p);
        pages.push_back(p);
    }
    t::settle();
    // 250 points is more than half of a 360-point step, so the view settles on the next page.
    t::drag(*pages[0], -250, 0);
    t::advance(1);
    EXPECT_DOUBLE_EQ(paging->contentOffset().x, 360);
    EXPECT_EQ(chrome->toggles, 0) << "a swipe is no tap";
}

// Serves as data source and as owner of the thumbnails, and counts the new and the recycled ones
// apart.
struct Thumbs : kit::ThumbsViewDataSource, kit::ThumbViewOwner {
    int count = 100, made = 0, reused = 0;
    std::vector<int> pressed;
    // Thumbnails need a pointer to their owner; a weak one to itself avoids a cycle. It has to be
    // set before the first reload.
    std::weak_ptr<Thumbs> self;
    int thumbsViewNumberOfThumbs(ThumbsView&) override { return count; }
    std::shared_ptr<ThumbView> thumbsView_thumbForIndex(ThumbsView& grid, int) override {
        // Asks for a used thumbnail before making one, which is what the counts below rely on.
        auto thumb = grid.dequeueReusableThumbView();
        if (thumb) {
            ++reused;
        } else {
            ++made;
            thumb = std::make_shared<ThumbView>();
            thumb->setOwner(self);
        }
        thumb->setThumbImage(gfx::Image::blank(120, 80));
        return thumb;
    }
    void didSelectThumbAtIndex(int index) override { pressed.push_back(index); }
};

TEST(ThumbsView, LinesFollowTheWidth) {
    struct Case {
        double width;
        int perLine;
        double gap;
    };
    // The thumbnails are 75 points wide, and what is left is shared by the gaps, one more than the
    // thumbnails. 320 leaves 20 for five gaps, 4 each; 300 with three leaves 75 for four, 18.75,
    // expected as 19. Four would fill 300 with no gap.
    for (const Case& c : std::vector<Case>{{320, 4, 4}, {480, 6, 4}, {300, 3, 19}, {50, 1, 0}}) {
        ThumbsView grid({0, 0, c.width, 400});
        EXPECT_EQ(grid.thumbsPerLine(), c.perLine) << c.width;
        EXPECT_EQ(grid.gap(), c.gap) << c.width;
    }
}

TEST(ThumbsView, OnlyLinesInSightHoldThumbnailsWhichAreReused) {
    auto window = t::startApplication();
    auto source = std::make_shared<Thumbs>();
    source->self = source;
    auto grid = std::make_shared<ThumbsView>(gfx::Rect{0, 0, 320, 416});
    grid->setDataSource(source);
    window->addSubview(grid);
    source->count = 20;
    grid->reloadData();
    EXPECT_EQ(grid->contentSize().height, 5 * 79 + 4 + 47) << "room for the get-more button below the last line";
    EXPECT_EQ(grid->frameForThumbAtIndex(19), (gfx::Rect{241, 320, 75, 75}));

    source->count = 100;
    grid->reloadData();
    t::settle();
    // The counters still hold the first reload's 20. In 416 points the sixth line, starting at
    // 399, is partly seen and the seventh, at 478, is not: 6 * 4 = 24 more.
    EXPECT_EQ(source->made + source->reused, 20 + 24) << "six lines in sight";
    EXPECT_EQ(source->reused, 20) << "a reload takes the thumbnails shown before";
    EXPECT_TRUE(grid->thumbAtIndex(23));
    EXPECT_FALSE(grid->thumbAtIndex(24));

    // Reset so that the counts below belong to the scroll alone.
    source->made = source->reused = 0;
    grid->setContentOffset({0, 10 * 79});
    t::settle();
    EXPECT_FALSE(grid->thumbAtIndex(0));
    ASSERT_TRUE(grid->thumbAtIndex(45));
    EXPECT_EQ(source->reused, 24) << "the 24 thumbnails that left the top came back for the lines now in sight";
    // 24 reused and 4 made come to 28, seven lines of four, one line more than before.
    EXPECT_EQ(source->made, 4);
    EXPECT_EQ(grid->thumbAtIndex(45)->imageView().frame(), (gfx::Rect{0, 0, 75, 75}));

    // The index must be that of the present place, though the thumbnail may have stood elsewhere
    // before.
    t::tap(*grid->thumbAtIndex(45));
    EXPECT_EQ(source->pressed, std::vector<int>{45});
    t::snapshot(*grid, "thumbs_view");
}

}  // namespace
