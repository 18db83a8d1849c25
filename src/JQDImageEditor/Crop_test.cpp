#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/PhotoCropSelectView.h"
#include "JQDImageEditor/testing/EditorPictures.h"

#include <gtest/gtest.h>

#include "ui/ImageView.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

namespace drive = ui::testing;

// A 1600 × 1200 picture shown whole in a 320 × 400 image view at (0, 44): its rectangle on screen.
const gfx::Rect kFit = CropViewController::fitFrameOf({0, 44, 320, 400}, {1600, 1200});

// The selection view over that rectangle, on screen.
struct Selection {
    std::shared_ptr<ui::Window> window = drive::startApplication();
    std::shared_ptr<PhotoCropSelectView> view = std::make_shared<PhotoCropSelectView>(kFit);

    Selection() {
        auto screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        screen->view()->addSubview(view);
        drive::settle();
    }
    // A finger put down at a point of the selection view, moved by (dx, dy) in steps, lifted.
    void drag(gfx::Point from, double dx, double dy, int steps = 10) {
        const gfx::Point start = view->convertPoint(from, nullptr);
        window->touchDown(0, start);
        for (int i = 1; i <= steps; ++i) window->touchMove(0, {start.x + dx * i / steps, start.y + dy * i / steps});
        window->touchUp(0, {start.x + dx, start.y + dy});
        drive::settle();
    }
    gfx::Point centreOf(int handle) const {
        const gfx::Rect f = view->handle(handle).frame();
        return {f.midX(), f.midY()};
    }
    gfx::Rect crop() const { return view->cropRect(); }
};

TEST(CropGeometry, TheFitFrameAndEachTypesLargestCentredSelection) {
    EXPECT_EQ(kFit, gfx::Rect(0, 124, 320, 240));
    Selection s;
    EXPECT_EQ(s.view->tag(), PhotoCropSelectView::kTag);
    EXPECT_EQ(s.view->frame(), kFit.insetBy(-10, -10)) << "grown by the corner handle's radius";
    EXPECT_EQ(s.view->limits(), gfx::Rect(10, 10, 320, 240));
    EXPECT_EQ(PhotoCropSelectView::minimumSize(), (gfx::Size{50, 50}));
    struct Case {
        int type;
        gfx::Rect crop;
        bool edgesShown;
    } cases[] = {
        {0, {0, 0, 320, 240}, true},  {3, {40, 0, 240, 240}, false}, {7, {70, 0, 180, 240}, false},
        {4, {0, 13.333333, 320, 213.333333}, false}, {5, {80, 0, 160, 240}, false}, {6, {0, 0, 320, 240}, false},
        {42, {0, 0, 320, 240}, false},  // an unknown type keeps the shape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        s.view->setType(c.type);
        EXPECT_NEAR(s.crop().x(), c.crop.x(), 1e-4);
        EXPECT_NEAR(s.crop().y(), c.crop.y(), 1e-4);
        EXPECT_NEAR(s.crop().width(), c.crop.width(), 1e-4);
        EXPECT_NEAR(s.crop().height(), c.crop.height(), 1e-4);
        EXPECT_EQ(!s.view->handle(5).isHidden(), c.edgesShown);
        EXPECT_FALSE(s.view->handle(1).isHidden());
    }
}

TEST(CropGeometry, ASelectionCanBeSetOrGivenThePicturesSize) {
    Selection s;
    s.view->setCropRect({20, 30, 100, 80});
    EXPECT_EQ(s.crop(), gfx::Rect(20, 30, 100, 80));
    EXPECT_EQ(s.centreOf(4), (gfx::Point{130, 120})) << "the handles follow";
    s.view->setCropRect({300, 200, 100, 100});
    EXPECT_EQ(s.crop(), gfx::Rect(300, 200, 20, 40)) << "cut to the picture";

    s.view->initCropRectSize();
    EXPECT_EQ(s.crop(), gfx::Rect(300, 200, 20, 40)) << "a selection with a size keeps it";
    s.view->setCropRect({400, 400, 10, 10});
    ASSERT_EQ(s.crop().size, (gfx::Size{0, 0})) << "nothing of it on the picture";
    const gfx::Point centre{s.crop().midX(), s.crop().midY()};
    s.view->initCropRectSize();
    EXPECT_EQ(s.crop().size, (gfx::Size{320, 240}));
    EXPECT_EQ((gfx::Point{s.crop().midX(), s.crop().midY()}), centre) << "about the same centre";
}

TEST(CropGeometry, TheSameTypeAgainKeepsTheSelection) {
    Selection s;
    s.view->setType(3);
    s.drag(s.centreOf(4), -60, -60);
    const gfx::Rect dragged = s.crop();
    s.view->setType(3);
    EXPECT_EQ(s.crop(), dragged);
    s.view->setType(0);
    EXPECT_EQ(s.crop(), gfx::Rect(0, 0, 320, 240));
}

TEST(CropGeometry, EdgesStopAtThePictureAndRefuseTheMinimumSize) {
    Selection s;
    s.drag(s.centreOf(7), 0, 300, 10);  // the top edge down in steps of 30
    EXPECT_EQ(s.crop(), gfx::Rect(0, 180, 320, 60)) << "the step to 30 points high was refused";
    s.drag(s.centreOf(7), 0, -500, 4);
    EXPECT_EQ(s.crop(), gfx::Rect(0, 0, 320, 240)) << "stopped at the picture's top";
    s.drag(s.centreOf(6), -100, 0, 2);
    s.drag(s.centreOf(6), 400, 0, 2);
    EXPECT_EQ(s.crop(), gfx::Rect(0, 0, 320, 240)) << "stopped at the picture's right edge";
}

TEST(CropGeometry, MovingSlidesAlongAnEdgeAndCornersKeepTheShape) {
    Selection s;
    s.view->setType(3);  // 240 × 240 at x 40
    s.drag({s.view->bounds().midX(), s.view->bounds().midY()}, 200, 50);
    EXPECT_EQ(s.crop(), gfx::Rect(80, 0, 240, 240)) << "pushed into the right edge, slid down nowhere";
    s.drag(s.centreOf(1), 40, 20);
    EXPECT_EQ(s.crop(), gfx::Rect(110, 30, 210, 210)) << "along the diagonal: the bottom-right corner stays";
    s.drag(s.centreOf(1), -200, -200);
    EXPECT_EQ(s.crop().minY(), 0) << "stopped at the picture's top";
    EXPECT_NEAR(s.crop().width(), s.crop().height(), 1e-6) << "a corner stopped by the picture keeps the shape";
    EXPECT_EQ(s.crop().maxX(), 320);
    EXPECT_EQ(s.crop().maxY(), 240);
}

TEST(CropGeometry, TouchesNearTheBorderOrOutsideDragNothing) {
    Selection s;
    s.view->setType(3);
    const gfx::Rect before = s.crop();
    const gfx::Rect sel = s.view->selection().frame();
    s.drag({sel.minX() + 5, sel.minY() + 60}, 30, 30);  // inside the border band, off the handles
    EXPECT_EQ(s.crop(), before);
    EXPECT_EQ(s.view->touchTag(), PhotoCropSelectView::kTag);
    s.drag({sel.minX() - 30, sel.midY()}, 30, 0);  // outside the handles' area
    EXPECT_EQ(s.crop(), before);
}

TEST(CropGeometry, TheGridShowsWhileTouchedAndGoesAfterwards) {
    Selection s;
    EXPECT_FALSE(s.view->selection().linesShown());
    s.drag({s.view->bounds().midX(), s.view->bounds().midY()}, 0, 0, 1);
    EXPECT_TRUE(s.view->selection().linesShown());
    drive::advance(0.6);
    EXPECT_TRUE(s.view->selection().linesShown());
    drive::advance(0.6);
    EXPECT_FALSE(s.view->selection().linesShown());
    EXPECT_EQ(s.view->selection().alpha(), 1);
    s.view->selection().calcLinePoints({0, 0, 90, 60});
    const auto& p = s.view->selection().linePoints();
    EXPECT_EQ(p[0], (gfx::Point{0, 20}));
    EXPECT_EQ(p[3], (gfx::Point{90, 40}));
    EXPECT_EQ(p[4], (gfx::Point{30, 0}));
    EXPECT_EQ(p[7], (gfx::Point{60, 60}));
}

TEST(CropGeometry, ThePictureShowsUndimmedInsideTheSelectionAndDimmedAround) {
    Selection s;
    auto picture = std::make_shared<ui::ImageView>(kFit);
    picture->setImage(gfx::Image::fromPixels(4, 3, std::vector<std::uint32_t>(12, 0xFFFF0000u)));
    s.view->superview()->insertSubview(picture, 0);
    s.view->setType(3);
    const auto shown = ui::renderToImage(*s.window, 1);
    ASSERT_TRUE(shown);
    const gfx::Rect limits = s.view->limits();
    const gfx::Rect inside = s.view->convertRect(s.crop().offsetBy(limits.x(), limits.y()), nullptr);
    const gfx::Color middle = shown->pixelAt(static_cast<int>(inside.midX()), static_cast<int>(inside.midY()));
    EXPECT_EQ(middle, gfx::Color::rgb255(255, 0, 0)) << "the selection shows the picture itself";
    const gfx::Color beside = shown->pixelAt(static_cast<int>(kFit.x() + 2), static_cast<int>(inside.midY()));
    EXPECT_LT(beside.r, 0.5) << "beside the selection the picture is dimmed";
}

TEST(CropViewController, ConfirmCutsTheSelectionFromThePictureAtScaleOne) {
    const auto picture = editortesting::patterned(160, 120);
    auto cut = CropViewController::cropImage_toRect(picture, {40, 30, 20, 10});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), (gfx::Size{20, 10}));
    EXPECT_EQ(cut->pixels()[0], picture->pixels()[30 * 160 + 40]);
    EXPECT_EQ(cut->pixels()[9 * 20 + 19], picture->pixels()[39 * 160 + 59]);

    auto window = drive::startApplication();
    auto crop = std::make_shared<CropViewController>(picture);
    window->setRootViewController(crop);
    drive::settle();
    const auto whole = crop->cropPhoto();
    EXPECT_EQ(whole->size(), picture->size());
    EXPECT_EQ(whole->pixels(), picture->pixels());
    ASSERT_TRUE(drive::tapText("1:1"));
    const auto square = crop->cropPhoto();
    EXPECT_EQ(square->size(), (gfx::Size{120, 120}));
    EXPECT_EQ(square->pixels()[0], picture->pixels()[20]);
}

}  // namespace
