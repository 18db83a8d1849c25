/*
 * Checks the slideshow's timing and geometry by stepping time with advance() and reading the
 * view's state between steps. Show sets up a 320 x 460 view with a wide picture, a tall one and
 * one of exactly the view's size, and a Watcher that records what the delegate is told. One test
 * follows a looping show, the other a show that ends, in both pan directions.
 */
#include "kits/SlideshowView.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

using kit::SlideshowView;
using ui::testing::advance;

struct Watcher : kit::SlideshowDelegate {
    std::vector<std::size_t> shown;
    int finished = 0;
    void slideshowView_didShowImage_atIndex(SlideshowView&, const gfx::Image::Ptr&, std::size_t index) override {
        shown.push_back(index);
    }
    void slideshowView_didFinishAllImages(SlideshowView&) override { ++finished; }
};

struct Show {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    std::shared_ptr<SlideshowView> view = std::make_shared<SlideshowView>(gfx::Rect(0, 0, 320, 460));
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
    std::vector<gfx::Image::Ptr> pictures{gfx::Image::blank(640, 480), gfx::Image::blank(400, 800),
                                          gfx::Image::blank(320, 460)};
    Show() {
        window->addSubview(view);
        view->setDelegate(watcher);
    }
};

TEST(SlideshowView, ShowsEachPictureForTheTransitionDurationAndLoops) {
    Show show;
    show.view->animateWithImages(show.pictures, 3.0, true, true);
    // The first picture is shown inside the call, before any time passes.
    EXPECT_EQ(show.watcher->shown, std::vector<std::size_t>{0});
    advance(2.99);
    EXPECT_EQ(show.view->currentIndex(), 0u);
    advance(0.01);
    EXPECT_EQ(show.view->currentIndex(), 1u);
    // Time now stands at 9 s: picture 2 came at 6 s and picture 0 again at 9 s, hence the list 0,
    // 1, 2, 0.
    advance(6.0);
    EXPECT_EQ(show.watcher->shown, (std::vector<std::size_t>{0, 1, 2, 0}));
    EXPECT_TRUE(show.view->isAnimating());
    EXPECT_EQ(show.watcher->finished, 0);
    // The fade begun at 9 s ends at 10 s, well before the next change at 12 s, so one view
    // remains.
    advance(kit::SlideshowView::kFadeSeconds);
    EXPECT_EQ(show.view->subviews().size(), 1u) << "a picture that has faded out is taken away";
}

TEST(SlideshowView, EveryPictureCoversTheViewWhilePanningAndZooming) {
    for (bool landscape : {true, false}) {
        Show show;
        show.view->animateWithImages(show.pictures, 3.0, false, landscape);
        for (std::size_t i = 0; i < show.pictures.size(); ++i) {
            const auto& picture = show.view->currentImageView();
            EXPECT_EQ(picture->image(), show.pictures[i]);
            EXPECT_TRUE(ui::Animator::shared().isAnimating(*picture)) << "slowly panned and zoomed";
            const gfx::Rect end = picture->frame();
            // The edges may touch exactly. The 320 x 460 picture ends at 400 x 575; panned
            // sideways it stands at x = -80, so its right edge is -80 + 400 = 320.
            EXPECT_LE(end.minX(), 0);
            EXPECT_LE(end.minY(), 0);
            EXPECT_GE(end.maxX(), 320);
            EXPECT_GE(end.maxY(), 460);
            advance(3.0);
        }
        EXPECT_EQ(show.watcher->finished, 1) << "without looping it stops after the last";
        EXPECT_FALSE(show.view->isAnimating());
        EXPECT_EQ(show.view->currentIndex(), 2u);
    }
}

}  // namespace
