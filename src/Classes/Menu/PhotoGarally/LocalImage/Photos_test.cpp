// The local picture store's files: the shapes a picture is kept in, the names it takes, and a store that reads
// what an earlier run left, garbage included.
#include "Classes/Menu/PhotoGarally/LocalImage/Photos.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

namespace {

namespace t = ui::testing;

// Left half red, right half blue, opaque.
gfx::Image::Ptr halves(int width, int height) {
    // Pixels lie row by row. Column width / 2 is the first blue one: at a width of 300, columns 0
    // to 149 are red.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    return gfx::Image::fromPixels(width, height, std::move(pixels));
}

// Counts endings, not successes: a failed save or a delete would count too, so the tests also look
// at the files or the pictures.
struct Finished : PhotosDelegate {
    int saves = 0;
    void didFinishSave() override { ++saves; }
};

// Members are built in this order, so the application is started before the store works out its
// folders. The fixture owns finished because the store holds its delegate weakly.
struct LocalStore : ::testing::Test {
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<Photos> photos = std::make_shared<Photos>();
    std::shared_ptr<Finished> finished = std::make_shared<Finished>();

    void SetUp() override { photos->setDelegate(finished); }
    void save(const gfx::Image::Ptr& image) {
        // Taken before the save is queued, so the wait is for this save's own notification. A
        // failed ASSERT leaves just this helper, not the test that called it.
        const int before = finished->saves;
        photos->savePhoto_withName_addToPhotoAlbum(image, photos->newPhotoName(), false);
        ASSERT_TRUE(t::waitFor([&] { return finished->saves == before + 1; }));
    }
};

}  // namespace

TEST_F(LocalStore, PicturesAreKeptNoLargerThanTheScreenWithASquareThumbnailFromTheMiddle) {
    struct Case {
        int width, height;
        gfx::Size stored;
    };
    // The longer side is held to 480: 3264 x 2448 shrinks to 480 x 360 and 200 x 900 to 107 x 480.
    // 300 x 200 is not enlarged, and 480 x 100, exactly at the limit, stays as it is.
    for (const Case& c : {Case{3264, 2448, {480, 360}}, Case{300, 200, {300, 200}}, Case{200, 900, {107, 480}},
                          Case{480, 100, {480, 100}}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto picture = halves(c.width, c.height);
        EXPECT_EQ(Photos::screenSizedOf(*picture)->size(), c.stored);
        const auto thumb = Photos::thumbnailOf(*picture);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->size(), (gfx::Size{75, 75}));
    }
    // A wide picture's thumbnail is its middle: both halves show, split in the centre.
    const auto thumb = Photos::thumbnailOf(*halves(300, 75));
    // At 300 x 75 nothing is scaled and the crop starts at x = 112. Column 2 is then source column
    // 114, still red, and column 72 is 184, blue.
    EXPECT_GT(thumb->pixelAt(2, 40).r, 0.9);
    EXPECT_GT(thumb->pixelAt(72, 40).b, 0.9);
}

TEST_F(LocalStore, NamesComeFromTheSharedCounterAndNeverOverwriteAStoredPicture) {
    save(halves(40, 30));
    EXPECT_EQ(photos->fileNames(), std::vector<std::string>{"picture-00001.jpg"});
    // One name was taken, so the counter has moved from 1 to 2.
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("nextNumber"), 2);
    const std::string first = ns::appendPathComponent(photos->photosPath(), "picture-00001.jpg");
    EXPECT_TRUE(ns::fileExists(ns::appendPathComponent(photos->thumbnailsPath(), "picture-00001.jpg")));
    const auto before = ns::readFile(first);
    // A counter gone back (or turned to garbage) passes over the names already taken.
    ns::UserDefaults::standard().setObject("nextNumber", ns::Value("garbage"));
    save(halves(50, 30));
    EXPECT_EQ(photos->fileNames(), (std::vector<std::string>{"picture-00001.jpg", "picture-00002.jpg"}));
    // Equal bytes show that the second save did not write over the first file.
    EXPECT_EQ(ns::readFile(first), before);
}

TEST_F(LocalStore, TwoSavesAtOnceBothLand) {
    // Nothing waits between the two saves, so the counter has to keep the names apart, whether or
    // not the first file exists yet.
    photos->savePhoto_withName_addToPhotoAlbum(halves(40, 30), photos->newPhotoName(), false);
    photos->savePhoto_withName_addToPhotoAlbum(halves(30, 40), photos->newPhotoName(), false);
    ASSERT_TRUE(t::waitFor([&] { return finished->saves == 2; }));
    EXPECT_EQ(photos->numberOfPhotos(), 2);
    // Index 1 is the second save by name, whichever worker ended first. Both pictures are small
    // enough to be stored unscaled.
    ASSERT_TRUE(photos->imageAtIndex(1));
    EXPECT_EQ(photos->imageAtIndex(1)->size(), (gfx::Size{30, 40}));
}

TEST_F(LocalStore, ANewStoreReadsWhatAnEarlierOneLeftAndSurvivesGarbage) {
    save(halves(40, 30));
    // This file counts as a picture by its name, though it cannot be read as one. The text file
    // fails the extension test and the folder fails the folder test, which leaves two entries.
    ns::writeFileAtomically(ns::appendPathComponent(photos->photosPath(), "picture-00007.jpg"), std::string("not a picture"));
    ns::writeFileAtomically(ns::appendPathComponent(photos->photosPath(), "notes.txt"), std::string("kept aside"));
    ns::createFolder(ns::appendPathComponent(photos->photosPath(), "folder.jpg"));

    // A new store starts with no list and empty caches, so what it gives comes from the files.
    auto again = std::make_shared<Photos>();
    ASSERT_EQ(again->numberOfPhotos(), 2);
    EXPECT_EQ(again->imageAtIndex(0)->size(), (gfx::Size{40, 30}));
    EXPECT_EQ(again->thumbImageAtIndex(0)->size(), (gfx::Size{75, 75}));
    EXPECT_FALSE(again->imageAtIndex(1)) << "a file that is no picture shows nothing";
    // Null here for another reason: no thumbnail was ever written for this name.
    EXPECT_FALSE(again->thumbImageAtIndex(1));
    // Index 2 is one past the end and gives null.
    EXPECT_FALSE(again->imageAtIndex(2));
}
