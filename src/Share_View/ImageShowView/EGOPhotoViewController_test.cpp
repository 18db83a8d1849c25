#include "Share_View/ImageShowView/EGOPhotoViewController.h"

#include <gtest/gtest.h>

#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "kits/PhotoView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

TEST(MyPhoto, APhotoOfAnAddressHasNothingElseAndAListCountsItsPhotosOnce) {
    auto photo = std::make_shared<MyPhoto>("http://pics.example/a.jpg");
    EXPECT_EQ(photo->URL(), "http://pics.example/a.jpg");
    EXPECT_FALSE(photo->caption());
    EXPECT_FALSE(photo->image);
    EXPECT_EQ(photo->size, (gfx::Size{0, 0}));
    EXPECT_FALSE(photo->didFail());
    EXPECT_FALSE(MyPhoto("").URL()) << "no address";
    EXPECT_FALSE(MyPhoto("javascript:alert(1)").URL()) << "only web addresses load";

    MyPhotoSource source({photo});
    EXPECT_EQ(source.numberOfPhotos(), 1);
    EXPECT_EQ(source.photoAtIndex(0), photo);
}

TEST(EGOPhotoViewController, ATappedPictureOpensInAViewerOnTheScreensStackWhichLoadsIt) {
    ns::test::TestHttpServer server;
    const auto png = gfx::Image::fromPixels(4, 4, std::vector<std::uint32_t>(16, 0xFF00FF00u))->pngData();
    server.script("/big.png", {200, {}, std::string(png.begin(), png.end())});
    auto window = ui::testing::startApplication();
    auto screen = std::make_shared<ui::ViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    window->setRootViewController(navigation);
    ui::testing::settle();

    EGOPhotoViewController::showPhotoOfAddress(*screen, server.url("/big.png"));
    ui::testing::advance(1);
    auto viewer = std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
    EXPECT_EQ(viewer->currentPhotoIndex(), 0);
    EXPECT_EQ(viewer->photoSource()->photoAtIndex(0)->URL(), server.url("/big.png"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return viewer->photoView()->imageView().image() != nullptr; }, 20));

    EGOPhotoViewController::showPhotoOfAddress(*screen, "");
    ui::testing::advance(1);
    auto empty = std::dynamic_pointer_cast<EGOPhotoViewController>(navigation->topViewController());
    ASSERT_TRUE(empty && empty != viewer);
    EXPECT_TRUE(empty->photoSource()->photoAtIndex(0)->didFail()) << "an empty address has nothing to load";
}
