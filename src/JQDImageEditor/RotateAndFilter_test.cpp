/*
 * Tests the rotate and filter screens, the worker process that runs the filters, and the curve
 * maps. Turned pictures are compared with a turn done pixel by pixel, and a filter preview with a
 * reference renderer. The screen tests open the filters inside an editor through FilterScreen. To
 * make a worker fail, shell scripts stand in for its program and speak its protocol, messages
 * preceded by a four-byte length, over descriptor 0 in both directions. The worker's own tests do
 * without a screen.
 */
#include "GPUImageFilter/testing/FilterReference.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/FilterWorker.h"
#include "JQDImageEditor/PelgraFilter.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "JQDImageEditor/testing/EditorPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>

#include "GPUImageFilter/JQDBase/StoredText.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/testing/ChildProcesses.h"
#include "foundation/testing/ConfigurationChange.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using editortesting::patterned;
using namespace std::string_literals;
using editortesting::shown;
namespace drive = ui::testing;

// The picture as shown, turned a quarter clockwise (or counter-clockwise) by hand.
std::vector<std::uint32_t> turnedByHand(const gfx::Image::Ptr& image, bool clockwise) {
    // Redrawn upright first, so that the pixels lie row by row as the picture is seen, whatever
    // its orientation.
    const auto upright = image->resized(image->size(), 1);
    const int w = upright->pixelWidth(), h = upright->pixelHeight();
    std::vector<std::uint32_t> out(upright->pixels().size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // In a 5 x 3 picture the top left pixel goes to column 2 of row 0 when turned
            // clockwise, and to column 0 of row 4 when turned the other way.
            const int nx = clockwise ? h - 1 - y : y, ny = clockwise ? x : w - 1 - x;
            // The turned picture is as wide as the upright one is high, so its rows are h pixels
            // long.
            out[static_cast<std::size_t>(ny) * h + nx] = upright->pixels()[static_cast<std::size_t>(y) * w + x];
        }
    return out;
}

TEST(RotateViewController, EveryOrientationTurnsAsShownBothWays) {
    for (int o = 0; o < 8; ++o) {
        const auto picture = patterned(5, 3, static_cast<gfx::Orientation>(o));
        for (const bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << "orientation " << o << (clockwise ? " clockwise" : " counter"));
            const auto turned = RotateViewController::rotateImage_clockwise(picture, clockwise);
            // Compares addresses: a turn changes the orientation alone. The history relies on this
            // to keep a photo and its turned version for the price of one.
            EXPECT_EQ(&turned->pixels(), &picture->pixels()) << "the same bitmap";
            EXPECT_EQ(shown(turned), turnedByHand(picture, clockwise));
        }
    }
    auto picture = patterned(5, 3);
    for (int i = 0; i < 4; ++i) picture = RotateViewController::rotateImage_clockwise(picture, true);
    // Four quarter turns bring the orientation back to where it began.
    EXPECT_EQ(picture->orientation(), gfx::Orientation::Up);
}

TEST(RotateViewController, MirrorsWorkOnThePictureAsShown) {
    // Stored as 5 x 3 but shown as 3 x 5, so a mirror working on the stored rows would give
    // another result.
    const auto turned = patterned(5, 3, gfx::Orientation::Right);
    const auto mirrored = RotateViewController::flipHImage(turned);
    EXPECT_EQ(mirrored->orientation(), gfx::Orientation::Up);
    EXPECT_EQ(mirrored->size(), (gfx::Size{3, 5}));
    const auto before = shown(turned);
    // The rows shown are 3 pixels long, so the right end of the top row is index 2.
    EXPECT_EQ(mirrored->pixels()[0], before[2]) << "the top row's ends swap";
    EXPECT_EQ(RotateViewController::flipHImage(mirrored)->pixels(), before);
    EXPECT_EQ(RotateViewController::flipVImage(RotateViewController::flipVImage(turned))->pixels(), before);
    // The last of the 5 rows begins at index 4 * 3 = 12, and an upside-down mirror brings it to
    // the top.
    EXPECT_EQ(RotateViewController::flipVImage(turned)->pixels()[0], before[4 * 3]);
}

TEST(RotateViewController, EachStepAnimatesAndTakesNoTouchesUntilItEnds) {
    auto window = drive::startApplication();
    const auto picture = patterned(6, 4);
    auto rotate = std::make_shared<RotateViewController>(picture);
    window->setRootViewController(rotate);
    drive::settle();
    ASSERT_TRUE(drive::tapText("向右转"));
    // The result is ready at once, while the image view keeps the old picture until the animation
    // ends.
    EXPECT_EQ(rotate->image()->orientation(), gfx::Orientation::Right);
    EXPECT_EQ(rotate->imageView()->image(), picture) << "the old picture turns during the animation";
    EXPECT_FALSE(rotate->view()->isUserInteractionEnabled());
    // Whether the press finds a button is not checked; what counts is that the picture stays
    // turned once.
    drive::tapText("向右转");
    EXPECT_EQ(rotate->image()->orientation(), gfx::Orientation::Right) << "a press during the animation does nothing";
    // Long enough for the step's animation to end, which gives touches back and puts the new
    // picture in.
    drive::advance(0.4);
    EXPECT_TRUE(rotate->view()->isUserInteractionEnabled());
    EXPECT_EQ(rotate->imageView()->image(), rotate->image());
    // The image view now holds the turned picture, so a transform left over from the animation
    // would turn it a second time.
    EXPECT_TRUE(rotate->imageView()->transform().isIdentity());
    ASSERT_TRUE(drive::tapText("左右翻转"));
    drive::advance(0.4);
    // The mirror redraws the picture upright: 6 x 4 turned right becomes a true 4 x 6.
    EXPECT_EQ(rotate->image()->orientation(), gfx::Orientation::Up);
    EXPECT_EQ(rotate->image()->size(), (gfx::Size{4, 6}));
    rotate->updateImage(picture);
    EXPECT_EQ(rotate->image(), picture) << "a new entry drops the steps";
}

TEST(RotateViewController, FitAndBoundingRectangles) {
    auto window = drive::startApplication();
    auto rotate = std::make_shared<RotateViewController>(patterned(6, 4));
    window->setRootViewController(rotate);
    drive::settle();
    rotate->imageView()->setFrame({0, 0, 300, 200});
    // 600 x 300 scaled by 0.5 to 300 x 150, centred on the 320 x 480 screen; 100 x 300 by 2/3 to 66.67 x 200.
    EXPECT_EQ(rotate->getFitRect({600, 300}), gfx::Rect(10, 165, 300, 150));
    const gfx::Rect tall = rotate->getFitRect({100, 300});
    // Centred, 66.67 x 200 would start at (320 - 66.67) / 2 = 126.67 and (480 - 200) / 2 = 140.
    // The left edge and the width are cut to whole points, 126 and 66.
    EXPECT_EQ(tall.origin, (gfx::Point{126, 140}));
    EXPECT_EQ(tall.width(), 66);
    EXPECT_DOUBLE_EQ(tall.height(), 200);

    // The rectangle turns about its own centre. The one at 10, 20 of 40 x 20 has its centre at 30,
    // 30, so a quarter turn gives 20 x 40 starting at 20, 10, and a half turn gives the same
    // rectangle again.
    const struct {
        double radians;
        gfx::Rect expected;
    } cases[] = {{0, {10, 20, 40, 20}}, {std::numbers::pi / 2, {20, 10, 20, 40}}, {std::numbers::pi, {10, 20, 40, 20}}};
    for (const auto& [radians, expected] : cases) {
        const gfx::Rect box = RotateViewController::getBoundingRectAfterRotation_byRad({10, 20, 40, 20}, radians);
        // A tolerance is needed because the sine and cosine of these angles are not exact in
        // floating point.
        EXPECT_NEAR(box.x(), expected.x(), 1e-9) << radians;
        EXPECT_NEAR(box.y(), expected.y(), 1e-9) << radians;
        EXPECT_NEAR(box.width(), expected.width(), 1e-9) << radians;
        EXPECT_NEAR(box.height(), expected.height(), 1e-9) << radians;
    }
    // At 45 degrees each side adds 10 * 0.707 to the width, about 14.14 in all, and the centre
    // stays at 5.
    const gfx::Rect diagonal = RotateViewController::getBoundingRectAfterRotation_byRad({0, 0, 10, 10}, std::numbers::pi / 4);
    EXPECT_NEAR(diagonal.width(), 10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(diagonal.midX(), 5, 1e-9);
}

// The filter screen inside an editor on screen.
struct FilterScreen {
    std::shared_ptr<ui::Window> window = drive::startApplication();
    std::shared_ptr<PhotoEditorRootViewController> editor;
    std::shared_ptr<FilterViewController> filters;

    explicit FilterScreen(const gfx::Image::Ptr& picture) {
        // Without a block, saving would only dismiss the editor; these tests read its versions
        // instead.
        editor = std::make_shared<PhotoEditorRootViewController>(picture, nullptr);
        window->setRootViewController(editor);
        drive::settle();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function in a way
        // a constructor does not allow.
        EXPECT_TRUE(drive::tapText("滤镜"));
        drive::advance(1);
        // Null when another screen is current, so a test has to check this before using it.
        filters = std::dynamic_pointer_cast<FilterViewController>(editor->currentViewController());
    }
};

filterreference::Picture referencePicture(const gfx::Image& image) {
    filterreference::Picture p{image.pixelWidth(), image.pixelHeight(), {}};
    // Takes red, green, blue and then alpha out of each word: 0xff102030 becomes the bytes 10, 20,
    // 30, ff.
    for (const std::uint32_t word : image.pixels())
        for (const int shift : {16, 8, 0, 24}) p.rgba.push_back(static_cast<std::uint8_t>(word >> shift));
    return p;
}

int largestDifference(const gfx::Image& a, const filterreference::Picture& b) {
    const auto pa = referencePicture(a);
    int worst = 0;
    for (std::size_t i = 0; i < pa.rgba.size() && i < b.rgba.size(); ++i) worst = std::max(worst, std::abs(pa.rgba[i] - b.rgba[i]));
    // Pictures of different length give 256, more than two bytes can differ by, so that no
    // tolerance lets them pass.
    return pa.rgba.size() == b.rgba.size() ? worst : 256;
}

TEST(FilterViewController, TheStripOffersEightFiltersAndPreviewsTheChosenOne) {
    FilterScreen screen(patterned(120, 90));
    ASSERT_TRUE(screen.filters);
    ASSERT_EQ(screen.filters->filters().size(), 8u);
    // The entries stand 70 points apart, starting at 5: 5 + 8 * 70 = 565.
    EXPECT_EQ(screen.filters->scrollView()->contentSize().width, 565);
    for (const char* name : {"原图", "粉红记忆", "新古典", "蓝色恋风", "柔美印象", "日系清新", "灰格调", "镜头隧道"})
        EXPECT_TRUE(drive::findByText(*screen.window, name)) << name;

    drive::drag(*screen.filters->scrollView(), -250, 0);  // the last entries lie beyond the screen's edge
    drive::advance(1);
    ASSERT_TRUE(drive::tapText("灰格调"));
    EXPECT_EQ(screen.filters->filterIndex(), 6);
    // The mark behind the chosen entry: 5 + 6 * 70 = 425.
    EXPECT_EQ(screen.filters->backImageView()->frame(), gfx::Rect(425, 2, 60, 60));
    // The cast is unchecked: if the strip's order changes, index 6 must still be a curve filter or
    // this line has to change too.
    auto& willow = static_cast<Curve2DFilter&>(*screen.filters->filters()[6]);
    ASSERT_TRUE(willow.resImage());
    const auto map = referencePicture(*willow.resImage());
    // Worked out from the same small copy, matrix and map as the preview, but by the reference
    // renderer.
    const auto expected = filterreference::curve(referencePicture(*screen.filters->scaledImage()), willow.matrix().data(),
                                                 map.rgba.data());
    const auto preview = screen.filters->imageView()->image();
    // One step in a channel is allowed for rounding.
    EXPECT_LE(largestDifference(*preview, expected), 1);
    // Pressing again filters the unfiltered copy again: filters do not stack.
    ASSERT_TRUE(drive::tapText("灰格调"));
    EXPECT_EQ(screen.filters->imageView()->image()->pixels(), preview->pixels());
}

TEST(FilterViewController, HoldingTheFingerOnThePreviewShowsTheUnfilteredCopy) {
    FilterScreen screen(patterned(120, 90));
    // A filter is chosen first, so that the preview differs from the unfiltered copy.
    ASSERT_TRUE(drive::tapText("新古典"));
    auto& preview = *screen.filters->imageView();
    // Touches are given to the window, so the middle of the preview is converted to the window's
    // coordinates.
    const gfx::Point middle = preview.convertPoint({preview.bounds().midX(), preview.bounds().midY()}, nullptr);
    screen.window->touchDown(0, middle);
    drive::settle();
    EXPECT_TRUE(preview.isHidden());
    EXPECT_TRUE(drive::isShown(*screen.filters->originImageView()));
    // The picture uncovered is the small copy the previews are made from, not the large one.
    EXPECT_EQ(screen.filters->originImageView()->image(), screen.filters->scaledImage());
    screen.window->touchUp(0, middle);
    drive::settle();
    EXPECT_FALSE(preview.isHidden());
}

TEST(FilterViewController, ConfirmRendersTheChoiceOnTheLargeCopyAndAFreshEntryStartsAtTheFirst) {
    FilterScreen screen(patterned(3000, 1500));
    // The screen keeps two copies of a 3000 x 1500 picture: one within 800 points for quick
    // previews, and one within 2048 for the result.
    EXPECT_EQ(screen.filters->scaledImage()->size(), (gfx::Size{800, 400}));
    EXPECT_EQ(screen.filters->rawImage()->size(), (gfx::Size{2048, 1024}));
    drive::tapText("蓝色恋风");
    ASSERT_TRUE(drive::tapText("确定"));
    drive::advance(1);
    ASSERT_EQ(screen.editor->versionCount(), 2u);
    const auto filtered = screen.editor->currentImage();
    // The size shows that the large copy was filtered; a confirmed preview would be 800 x 400.
    EXPECT_EQ(filtered->size(), (gfx::Size{2048, 1024}));

    ASSERT_TRUE(drive::tapText("滤镜"));
    drive::advance(1);
    // The same screen object is entered again, so the choice made before has to be reset.
    EXPECT_EQ(screen.filters->filterIndex(), 0);
    EXPECT_EQ(screen.filters->backImageView()->frame(), gfx::Rect(5, 2, 60, 60));
    ASSERT_TRUE(drive::tapText("确定"));
    drive::advance(1);
    ASSERT_EQ(screen.editor->versionCount(), 3u);
    // The first tool, the unfiltered one, renders the picture as it was (opaque).
    EXPECT_EQ(screen.editor->currentImage()->pixels(), filtered->pixels());
}

TEST(FilterViewController, APictureTakenTurnedIsMadeUprightFirst) {
    const auto turned = patterned(30, 20, gfx::Orientation::Left);
    FilterScreen screen(turned);
    EXPECT_EQ(screen.filters->scaledImage()->orientation(), gfx::Orientation::Up);
    // Stored as 30 x 20 and turned a quarter, so it is 20 x 30 as seen.
    EXPECT_EQ(screen.filters->scaledImage()->size(), (gfx::Size{20, 30}));
    drive::tapText("确定");
    drive::advance(1);
    // Nothing was chosen, so the first filter is applied, and the new version holds the upright
    // pixels unchanged.
    EXPECT_EQ(screen.editor->currentImage()->pixels(), shown(turned));
}

// A tap on the filter screen that cannot filter: the alert says so, and the picture and the screen stay.
void expectTheFilterFails(FilterScreen& screen, const char* tap) {
    SCOPED_TRACE(tap);
    // Kept to check at the end that the very same picture object is still shown.
    const auto unfiltered = screen.filters->imageView()->image();
    ASSERT_TRUE(drive::tapText(tap));
    drive::settle();
    const auto alerts = drive::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "滤镜处理失败");
    // The alert's button has the same text as the screen's own confirm button, so it is pressed
    // through the alert.
    ASSERT_TRUE(drive::pressAlertButton("确定"));
    drive::advance(1);
    EXPECT_TRUE(drive::visibleAlerts().empty());
    EXPECT_EQ(screen.filters->imageView()->image(), unfiltered);
    EXPECT_EQ(screen.editor->currentViewController(), screen.filters) << "the filter screen stays for another try";
}

TEST(FilterViewController, AFilterThatCannotRunSaysSoAndLeavesThePictureAsItWas) {
    // Program texts enciphered with another key than the build's: no filter program can be built.
    const std::string settings = ns::appendPathComponent(ns::temporaryFolder(), "other-key.json");
    std::ofstream(settings) << R"({"cipher_key": "another-16b-key!"})";
    ::setenv("HFPILOT_SETTINGS", settings.c_str(), 1);
    // Opened after the setting is made, because the worker is started as the screen shows.
    FilterScreen screen(patterned(120, 90));
    ASSERT_TRUE(screen.filters);
    // The second press is the confirm button: it fails in the same way, so no version is added
    // below.
    for (const char* tap : {"粉红记忆", "确定"}) expectTheFilterFails(screen, tap);
    EXPECT_EQ(screen.editor->versionCount(), 1u);
}

// The filter workers this process runs now.
std::vector<pid_t> filterWorkers() { return ns::test::childProcessesNamed("hfpilot-filters"); }

bool noFilterWorker() {
    // A process takes a moment to end, so this waits for it instead of looking once.
    return drive::waitFor([] { return filterWorkers().empty(); });
}

// What a worker that gets ready says first.
constexpr const char* kSaysReady = "printf '\\0\\0\\0\\5ready' >&0\n";

// A worker program in `folder` that runs the shell commands.
void writeWorker(const std::string& folder, const std::string& commands) {
    // Clears the folder first, so that nothing of the previous case's worker remains.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string program = ns::appendPathComponent(folder, FilterWorker::kProgram);
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before it is made executable.
    std::ofstream(program) << "#!/bin/sh\n" << commands << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

TEST(FilterViewController, TheWorkerRunsWhileTheScreenShowsAndServesEveryPress) {
    FilterScreen screen(patterned(120, 90));
    ASSERT_TRUE(screen.filters);
    const auto started = filterWorkers();
    ASSERT_EQ(started.size(), 1u) << "started as the screen shows";
    for (const char* tap : {"粉红记忆", "新古典"}) {
        ASSERT_TRUE(drive::tapText(tap));
        drive::settle();
        EXPECT_TRUE(drive::visibleAlerts().empty());
        EXPECT_NE(screen.filters->imageView()->image(), screen.filters->scaledImage());
        // The same process id means that one worker served both presses.
        EXPECT_EQ(filterWorkers(), started);
    }
    ASSERT_TRUE(drive::tapText("取消"));
    drive::advance(1);
    EXPECT_TRUE(noFilterWorker()) << "ended as the screen goes off";
    ASSERT_TRUE(drive::tapText("滤镜"));
    drive::advance(1);
    const auto again = filterWorkers();
    ASSERT_EQ(again.size(), 1u);
    // Another process id: coming back starts a new worker rather than finding the old one.
    EXPECT_NE(again, started);
    ASSERT_TRUE(drive::tapText("确定"));
    drive::advance(1);
    EXPECT_EQ(screen.editor->versionCount(), 2u);
    // Confirming leaves the screen too, and ends the worker just as cancelling does.
    EXPECT_TRUE(noFilterWorker());
}

// A reply to the first request, as the worker says it: its length, the request's number, then a picture of the
// screen's 120 x 90 points, all zero.
constexpr const char* kAnswersTheFirst = "printf '\\0\\0\\250\\315\\0\\0\\0\\1P\\0\\0\\0\\170\\0\\0\\0\\132' >&0\n"
                                         "head -c 43200 /dev/zero >&0\n";

TEST(FilterViewController, AWorkerThatIsMissingDiesMidwayOrAnswersGarbageSaysSoAndTheNextTryStartsAnother) {
    const std::string folder = ns::appendPathComponent(ns::temporaryFolder(), "workers");
    // Most scripts first read 100 bytes, so they fail with a request under way. The garbage, read
    // as a message, begins with a length above 1.2 billion. The wrong picture has the length 13,
    // for number, kind, width and height, but no pixels; the one of another size has 17 and is a
    // whole 1 x 1 picture. The right answer's length is 43213: 4 + 1 + 8 bytes and 120 * 90 * 4 of
    // pixels.
    const struct {
        const char* name;
        std::optional<std::string> commands;  // nothing: no worker at all
        int served = 0;  // presses it answers rightly before it fails
    } cases[] = {
        {"missing", std::nullopt},
        {"ends once it is ready", "exit 3"},
        {"dies midway", "head -c 100 >/dev/null\nkill -9 $$"},
        {"answers garbage", "head -c 100 >/dev/null\necho 'HTTP/1.1 200 OK' >&0"},
        {"answers a wrong picture",
         "head -c 100 >/dev/null\nprintf '\\0\\0\\0\\15\\0\\0\\0\\1P\\0\\0\\0\\1\\0\\0\\0\\1' >&0"},
        {"answers a picture of another size",
         "head -c 100 >/dev/null\nprintf '\\0\\0\\0\\21\\0\\0\\0\\1P\\0\\0\\0\\1\\0\\0\\0\\1\\1\\2\\3\\377' >&0\n"
         "cat >/dev/null"},
        // The second press would get the first one's picture.
        {"answers the first request twice",
         "head -c 100 >/dev/null\n" + std::string(kAnswersTheFirst) + kAnswersTheFirst + "cat >/dev/null", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.commands) {
            writeWorker(folder, kSaysReady + *c.commands);
        } else {
            std::filesystem::remove_all(folder);
        }
        // Declared outside the block, since the screen has to outlive the changed folder for its
        // next press to start the real worker.
        std::unique_ptr<FilterScreen> screen;
        {
            // In force until the block ends; the screen is opened within it, so its first worker
            // comes from this folder.
            const ns::test::ConfigurationChange elsewhere([&](ns::Configuration& c) { c.helpersFolder = folder; });
            screen = std::make_unique<FilterScreen>(patterned(120, 90));
            ASSERT_TRUE(screen->filters);
            // Only the worker that answers twice serves a press. Its spare reply then waits to be
            // read at the next one, where the request number no longer fits.
            for (int press = 0; press < c.served; ++press) {
                const auto before = screen->filters->imageView()->image();
                ASSERT_TRUE(drive::tapText("新古典"));
                drive::settle();
                EXPECT_TRUE(drive::visibleAlerts().empty());
                EXPECT_NE(screen->filters->imageView()->image(), before);
            }
            // Another filter than the one served above, so a stale picture accepted here would be
            // a wrong one.
            expectTheFilterFails(*screen, "粉红记忆");
            EXPECT_TRUE(noFilterWorker()) << "a failed worker is ended";
        }
        const auto unfiltered = screen->filters->imageView()->image();
        // The same press as the failed one: the screen must recover without being left and entered
        // again.
        ASSERT_TRUE(drive::tapText("粉红记忆"));
        drive::settle();
        EXPECT_TRUE(drive::visibleAlerts().empty());
        EXPECT_NE(screen->filters->imageView()->image(), unfiltered) << "the real worker filters";
        // Takes the screen off, which ends its real worker, so that the next case starts with none
        // running.
        screen->window->setRootViewController(nullptr);
    }
}

// A worker that does not answer is given up at the deadline and ended.
TEST(FilterWorker, AWorkerThatKeepsSilentIsGivenUpAtTheDeadline) {
    const std::string folder = ns::appendPathComponent(ns::temporaryFolder(), "workers");
    // In each script cat goes on reading, so the process stays alive and its connection open. The
    // first and last cases can therefore fail only by the deadline, the second by its wrong first
    // message.
    const struct {
        const char* name;
        std::string commands;
        const char* says;
    } cases[] = {
        {"never ready", "cat >/dev/null", "did not answer in time"},
        {"says something else", "printf '\\0\\0\\0\\2OK' >&0\ncat >/dev/null", "did not say it was ready"},
        {"never answers", kSaysReady + std::string("cat >/dev/null"), "did not answer in time"},
    };
    const ns::test::ConfigurationChange elsewhere([&](ns::Configuration& c) { c.helpersFolder = folder; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeWorker(folder, c.commands);
        // A short deadline, so that the silent cases do not hold up the tests.
        FilterWorker worker(0.3);
        // Starting succeeds even for a worker that will not get ready; that comes out in render,
        // which waits for its first message.
        ASSERT_TRUE(worker.start());
        EXPECT_EQ(filterWorkers().size(), 1u);
        std::string error;
        EXPECT_FALSE(worker.render(1, *patterned(12, 9), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A failed render ends the worker itself; nothing here calls stop().
        EXPECT_FALSE(worker.isRunning());
        EXPECT_TRUE(noFilterWorker());
    }
}

// A render that comes before the worker is ready waits for it, within the deadline counted from the start.
TEST(FilterWorker, ARenderAtOnceAfterTheStartWaitsForTheWorker) {
    FilterWorker worker;
    ASSERT_TRUE(worker.start());
    std::string error;
    const auto filtered = worker.render(0, *patterned(30, 20), &error);
    ASSERT_TRUE(filtered) << error;
    // The first tool changes nothing, so the picture that went to the worker and back equals a
    // freshly made one.
    EXPECT_EQ(filtered->pixels(), patterned(30, 20)->pixels());
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_TRUE(noFilterWorker());
}

// Each reply carries the number of the request it answers.
TEST(FilterWorker, ARequestThatIsNoneOrNamesNoToolIsAnsweredWithTheReason) {
    // The answers are made in this process by calling the worker's function directly, so no worker
    // is started.
    const auto strip = makeFilterStrip();
    // The s suffix keeps the zero bytes; as a plain C string the number would end before its first
    // byte.
    const std::string number = "\0\0\1\7"s;
    // Width 1, height 1 and the four bytes of a single pixel.
    std::string picture = {0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30, '\xff'};
    // A request is its number, the tool's index and a picture, four bytes each for number and
    // index. One too short to hold a number is answered with number 0. The pictures refused are a
    // byte short, a byte too long, or 0 wide. The index is read as unsigned, so four ff bytes are
    // 4294967295, and octal 10 is 8, the first index past the strip's eight filters.
    const struct {
        std::string request;
        std::string reply;
    } cases[] = {
        {"", "\0\0\0\0Ethe request is not a filter request"s},
        {"\0\0\1"s, "\0\0\0\0Ethe request is not a filter request"s},
        {number, number + "Ethe request is not a filter request"},
        {number + "\0\0\0\1"s, number + "Ethe request is not a filter request"},
        {number + "\0\0\0\1"s + picture.substr(0, 11), number + "Ethe request is not a filter request"},
        {number + "\0\0\0\1"s + picture + "x", number + "Ethe request is not a filter request"},
        {number + "\0\0\0\1\0\0\0\0\0\0\0\1"s, number + "Ethe request is not a filter request"},
        {number + "\xff\xff\xff\xff"s + picture, number + "Ethere is no filter 4294967295"},
        {number + "\0\0\0\10"s + picture, number + "Ethere is no filter 8"},
    };
    // The message leaves out the number and the kind letter, five bytes, so that it begins with
    // the readable reason.
    for (const auto& c : cases) EXPECT_EQ(FilterWorker::answer(c.request, strip), c.reply) << c.reply.substr(5);
    // A picture has the same layout in the request and in the reply, so the bytes can be compared
    // whole.
    EXPECT_EQ(FilterWorker::answer(number + "\0\0\0\0"s + picture, strip), number + "P" + picture)
        << "the first tool gives the picture back as it was";
}

TEST(CurveMaps, EveryCatalogueEntryHasItsMapAndIconAndEncipheredMapsRead) {
    for (auto make : {&PelgraFilter::createPelgra1977Filter, &PelgraFilter::createAmaroFilter,
                      &PelgraFilter::createBrannanFilter, &PelgraFilter::createEarlybirdFilter,
                      &PelgraFilter::createHefeFilter, &PelgraFilter::createHudsonFilter,
                      &PelgraFilter::createInkwellFilter, &PelgraFilter::createKelvinFilter,
                      &PelgraFilter::createLofiFilter, &PelgraFilter::createMayfairFilter,
                      &PelgraFilter::createNashvilleFilter, &PelgraFilter::createRiseFilter,
                      &PelgraFilter::createSierraFilter, &PelgraFilter::createSutroFilter,
                      &PelgraFilter::createToasterFilter, &PelgraFilter::createValenciaFilter,
                      &PelgraFilter::createWaldenFilter, &PelgraFilter::createWillowFilter,
                      &PelgraFilter::createXproIIFilter}) {
        // Null for a filter that reads no curve map, which the next line reports.
        const auto tool = std::dynamic_pointer_cast<Curve2DFilter>(make());
        ASSERT_TRUE(tool);
        SCOPED_TRACE(tool->Description());
        ASSERT_TRUE(tool->resImage());
        EXPECT_EQ(tool->resImage()->pixelWidth(), 256);
        EXPECT_TRUE(tool->Icon);
    }
    // This one is checked for its icon alone.
    EXPECT_TRUE(PelgraFilter::createNormalFilter()->Icon);

    // The same map stored enciphered, and stored damaged.
    const auto plain = *ns::readFile(ns::resourcesFolder() + "/JQDImageEditorRes.bundle/hudson.png");
    std::string padded = plain;
    std::string blocks;
    do {
        // Fills up with zeros to the next multiple of 16, the cipher's block size, adding a whole
        // block when the length already fits: 20 becomes 32, and 32 becomes 48.
        padded.resize((padded.size() + 16) / 16 * 16, '\0');
        blocks = *ns::aes128EcbEncrypt(storedTextKey(), padded);
        // Changes the last block for another round, which is needed when the enciphered bytes end
        // in a zero. The additions come after the PNG's own data and do not alter the decoded
        // pixels.
        padded += ' ';
    } while (blocks.back() == '\0');
    const std::string folder = ns::temporaryFolder();
    // The stored form is a marker followed by the enciphered bytes as base64 text.
    ASSERT_TRUE(ns::writeFileAtomically(folder + "/map.png", "ENCRY" + ns::base64Encode(blocks)));
    const auto deciphered = Curve2DFilter::loadCurveMap(folder + "/map.png");
    ASSERT_TRUE(deciphered);
    EXPECT_EQ(deciphered->pixels(), gfx::Image::decode(plain)->pixels());
    // The marker with nothing after it, the marker with characters base64 does not have, and a
    // file that has neither marker nor picture.
    for (const std::string damaged : {"ENCRY", "ENCRY####", "not a picture"}) {
        ASSERT_TRUE(ns::writeFileAtomically(folder + "/map.png", damaged));
        EXPECT_FALSE(Curve2DFilter::loadCurveMap(folder + "/map.png")) << damaged;
    }
    // A file that is not there gives null, just as a damaged one does.
    EXPECT_FALSE(Curve2DFilter::loadCurveMap(folder + "/missing.png"));
}

}  // namespace
