/*
 * Runs the shared tools against real user defaults, files, clock and run loop, and checks what
 * they leave behind as well as what they return. The draft cases work on one list file and one
 * picture folder under Caches. They save through saveUnsendWeibo_Index and read back from disk
 * through the drafts helper, so each check sees what a later run would see. The draft-order case
 * needs an empty list and an unused picture counter at its start. The picture-size cases steer
 * rotateImage through the limits in the shared session state, which must be set before each call.
 */
#include "Share_Logic/GlobalMethods.h"

#include "Share_Logic/OverallData.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/View.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The case chooses no theme at first, and the key reads "normal" once a colour has been asked for.
TEST(GlobalMethods, ColoursFollowTheStoredTheme) {
    auto& defaults = ns::UserDefaults::standard();
    EXPECT_EQ(GlobalMethods::usernameColor(), gfx::Color::rgb255(85, 119, 168));
    EXPECT_EQ(defaults.stringForKey("theme_used"), "normal");
    EXPECT_EQ(GlobalMethods::backgroundColor(), gfx::Color::rgb255(245, 245, 245));

    // Nothing is reloaded between this write and the reads below: a colour kept from an earlier
    // call would show up here as the normal one.
    defaults.setObject("theme_used", ns::Value("night"));
    EXPECT_EQ(GlobalMethods::usernameColor(), gfx::Color::rgb255(77, 189, 253));
    EXPECT_EQ(GlobalMethods::backgroundColor(), gfx::Color::rgb255(86, 86, 86));
    EXPECT_EQ(GlobalMethods::separatorColor(), gfx::Color::rgb255(57, 57, 57));
    EXPECT_EQ(GlobalMethods::contentColor(), gfx::Color::rgb255(210, 210, 210));
}

// The direction comes from the y values: 460 to 244 is a move up and pushes from the top, 244 to
// 460 is a move down and pushes from the bottom.
TEST(GlobalMethods, PushAnimationComesFromTheSideTheViewMovesAwayFrom) {
    const auto bar = std::make_shared<ui::View>();
    GlobalMethods::upDownAnimation_fromFrame_toFrame(*bar, {0, 460, 320, 216}, {0, 244, 320, 216});
    // No run loop time has passed yet, so this shows that the frame does not wait for the
    // transition.
    EXPECT_EQ(bar->frame(), gfx::Rect(0, 244, 320, 216));
    auto push = std::dynamic_pointer_cast<ui::Transition>(bar->layer().animationForKey("animation"));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->type, "push");
    EXPECT_EQ(push->subtype, "fromTop");
    EXPECT_EQ(push->duration, 0.2);

    // The first push is still on the layer here, because the loop has not advanced. The second one
    // takes its place under the same key, which is why a single key is expected below.
    GlobalMethods::upDownAnimation_fromFrame_toFrame(*bar, {0, 244, 320, 216}, {0, 460, 320, 216});
    push = std::dynamic_pointer_cast<ui::Transition>(bar->layer().animationForKey("animation"));
    ASSERT_TRUE(push);
    EXPECT_EQ(push->subtype, "fromBottom");
    EXPECT_EQ(bar->layer().animationKeys().size(), 1u);
    // Advancing by exactly the push's duration ends it and takes it off the layer, while the end
    // frame stays.
    ns::RunLoop::main().advance(0.2);
    EXPECT_FALSE(bar->layer().animationForKey("animation"));
    EXPECT_EQ(bar->frame(), gfx::Rect(0, 460, 320, 216));
}

TEST(GlobalMethods, OverdueTextCountsDaysHoursAndMinutesLeft) {
    // A fixed clock makes the time left exact; with the real one a text could change between
    // building the expectation and checking it.
    const std::int32_t now = 1'700'000'000;
    ns::Clock::set(now);
    // The last case is 93,900 s: one day takes 86,400 and leaves 7,500, two hours take 7,200 and
    // leave 300, which is five minutes. Seconds beyond whole minutes are dropped, so 90 s reads as
    // one minute and 30 s already counts as expired.
    const struct {
        std::int32_t ahead;
        const char* text;
    } cases[] = {
        {30, "已过期"},
        {-86400, "已过期"},
        {90, "约0日0时1分后过期"},
        {86400, "约1日0时0分后过期"},
        {26 * 3600 + 5 * 60, "约1日2时5分后过期"},
    };
    // A failed EXPECT does not end the test, so the real clock is put back below even when a text
    // is wrong.
    for (const auto& c : cases) EXPECT_EQ(GlobalMethods::getTheOverdueTime(now + c.ahead), c.text) << c.ahead;
    ns::Clock::useRealTime();
}

// Reads the list anew on each call and turns "nothing" into an empty array. An empty result
// therefore cannot tell a missing list from an unreadable one; cases that need the difference ask
// unsendList directly.
ns::Value::Array drafts() {
    const auto list = GlobalMethods::unsendList();
    return list ? list->items() : ns::Value::Array{};
}

// A record without "localpicture", so replacing or deleting it involves no picture file.
ns::Value draft(const char* content) { return ns::Value::dictionary({{"content", content}, {"savetime", "05-01 09:30"}}); }

// Follows one list through insertion, replacement and deletion. Newest first means that a new
// draft goes in at index 0 and moves the others up by one.
TEST(GlobalMethods, DraftsAreKeptNewestFirstAndEditedInPlace) {
    EXPECT_FALSE(GlobalMethods::unsendList());
    const auto picture = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    ASSERT_TRUE(picture);
    EXPECT_EQ(ns::lastPathComponent(*picture), "picture-00001.jpg");
    EXPECT_TRUE(ns::fileExists(*picture));
    // The counter holds the number to hand out next, so it stands at 2 once picture-00001 has been
    // given.
    EXPECT_EQ(ns::UserDefaults::standard().integerForKey("nextNumber"), 2);

    ns::Value first = draft("第一条");
    first.set("localpicture", *picture);
    GlobalMethods::saveUnsendWeibo_Index(first, -1);
    GlobalMethods::saveUnsendWeibo_Index(draft("second"), -1);
    ASSERT_EQ(drafts().size(), 2u);
    EXPECT_EQ(drafts()[0]["content"], ns::Value("second"));
    // Compares the whole record, so the picture path must come back from the file unchanged along
    // with the text.
    EXPECT_EQ(drafts()[1], first);

    // The list is [second, 第一条]; index 1 is inside it, so that record is replaced where it stands
    // and the length stays two.
    GlobalMethods::saveUnsendWeibo_Index(draft("first, edited"), 1);
    EXPECT_EQ(drafts()[1]["content"], ns::Value("first, edited"));
    // Index 7 lies past the end of two drafts, so the record counts as new and goes to the front:
    // [index past the end, second, first, edited].
    GlobalMethods::saveUnsendWeibo_Index(draft("index past the end"), 7);
    EXPECT_EQ(drafts()[0]["content"], ns::Value("index past the end"));
    ASSERT_EQ(drafts().size(), 3u);

    // With three drafts the valid indexes are 0 to 2; -1 and 3 are the nearest ones outside on
    // either side.
    GlobalMethods::deleteUnsendWeibo(-1);
    GlobalMethods::deleteUnsendWeibo(3);
    EXPECT_EQ(drafts().size(), 3u);
    GlobalMethods::deleteUnsendWeibo(2);
    ASSERT_EQ(drafts().size(), 2u);
    EXPECT_EQ(drafts()[1]["content"], ns::Value("second"));

    // Picture names are never handed out twice.
    EXPECT_EQ(GlobalMethods::name(), "picture-00002.jpg");
}

// A picture file goes only when the last draft showing it goes, and only if it really lies in the
// drafts' picture folder.
TEST(GlobalMethods, ADraftReplacedOrDeletedTakesItsOwnPictureFileWithIt) {
    const auto withPicture = [](const char* content, const std::string& path) {
        ns::Value record = draft(content);
        record.set("localpicture", path);
        return record;
    };
    const auto replaced = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    const auto shared = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    ASSERT_TRUE(replaced && shared);
    // A file outside the drafts' picture folder that a list on disk names is never touched.
    const std::string outside = ns::appendPathComponent(ns::documentsFolder(), "mine.jpg");
    ASSERT_TRUE(ns::writeFileAtomically(outside, "mine"));
    // The pictures lie in Caches/unsendPic/images, so this path starts with that folder as text
    // but leads to Caches/mine.jpg. Comparing only the beginning of the path would take it for a
    // draft's picture.
    const std::string climbing = ns::appendPathComponent(ns::deleteLastPathComponent(*shared), "../../mine.jpg");
    ASSERT_TRUE(ns::writeFileAtomically(climbing, "mine"));

    // Each save goes to the front, so the list ends as [to be replaced, shared twice, shared once,
    // climbing, outside]. The indexes below count on this order.
    GlobalMethods::saveUnsendWeibo_Index(withPicture("outside", outside), -1);
    GlobalMethods::saveUnsendWeibo_Index(withPicture("climbing", climbing), -1);
    GlobalMethods::saveUnsendWeibo_Index(withPicture("shared once", *shared), -1);
    GlobalMethods::saveUnsendWeibo_Index(withPicture("shared twice", *shared), -1);
    GlobalMethods::saveUnsendWeibo_Index(withPicture("to be replaced", *replaced), -1);
    ASSERT_EQ(drafts().size(), 5u);

    // The new record names no picture, so nothing shows the old one any more and its file goes.
    GlobalMethods::saveUnsendWeibo_Index(draft("replaced"), 0);
    EXPECT_FALSE(ns::fileExists(*replaced));
    // Removes "shared twice"; "shared once" moves to index 1 and still shows the file, so only the
    // next deletion may take it.
    GlobalMethods::deleteUnsendWeibo(1);
    EXPECT_TRUE(ns::fileExists(*shared)) << "another draft still shows it";
    GlobalMethods::deleteUnsendWeibo(1);
    EXPECT_FALSE(ns::fileExists(*shared));
    // These two remove "climbing" and then "outside", both at index 1 when their turn comes.
    GlobalMethods::deleteUnsendWeibo(1);
    GlobalMethods::deleteUnsendWeibo(1);
    EXPECT_TRUE(ns::fileExists(outside));
    EXPECT_TRUE(ns::fileExists(climbing));
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0]["content"], ns::Value("replaced"));
}

// A run that ended between writing a draft's picture and keeping the draft left a picture of no draft: the next
// start removes it, and keeps every picture a draft shows, any file not named as the drafts' pictures are, and
// everything while the drafts cannot be read.
TEST(GlobalMethods, PicturesOfNoDraftLeftByAnEndedRunAreRemoved) {
    namespace fs = std::filesystem;
    // Four files each meet a different rule: this one is shown by a draft, the orphan by none,
    // "mine.jpg" lacks the picture name form, and the recent one is too new.
    const auto kept = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    const auto orphan = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    ASSERT_TRUE(kept && orphan);
    const std::string other = ns::appendPathComponent(ns::deleteLastPathComponent(*kept), "mine.jpg");
    ASSERT_TRUE(ns::writeFileAtomically(other, "mine"));
    // The start, with the margin the program leaves for the file system's clock.
    const auto start = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    // Set back an hour, these three count as left by an earlier run, so age alone protects none of
    // them.
    for (const std::string& path : {*kept, *orphan, other}) fs::last_write_time(path, start - std::chrono::hours(1));
    // Written after the times were set back, it keeps its own time, which is later than `start`.
    const auto recent = GlobalMethods::savePhoto(*gfx::Image::blank(8, 8));
    ASSERT_TRUE(recent);
    ns::Value record = draft("with its picture");
    record.set("localpicture", *kept);
    GlobalMethods::saveUnsendWeibo_Index(record, -1);

    const std::string list = GlobalMethods::getLoadDataPath("unsendList");
    // The good list is kept in memory so that the same drafts can be put back after the unreadable
    // stage.
    const auto stored = ns::readFile(list);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(ns::writeFileAtomically(list, "not a property list"));
    // Without a readable list, a picture in use cannot be told from an orphan, so even the orphan
    // has to stay.
    GlobalMethods::removeDraftPicturesWithoutDraft(start);
    EXPECT_TRUE(ns::fileExists(*orphan)) << "nothing goes while the drafts cannot be read";

    ASSERT_TRUE(ns::writeFileAtomically(list, *stored));
    // The list is readable again, and the orphan alone is named like a draft picture, older than
    // `start` and shown by no draft.
    GlobalMethods::removeDraftPicturesWithoutDraft(start);
    EXPECT_TRUE(ns::fileExists(*kept));
    EXPECT_FALSE(ns::fileExists(*orphan));
    EXPECT_TRUE(ns::fileExists(*recent)) << "this run's own, its draft perhaps on its way";
    EXPECT_TRUE(ns::fileExists(other));
}

TEST(GlobalMethods, AProcessKilledWhileSavingDraftsLeavesEveryDraftItFinished) {
    // A child process keeps saving drafts until it is killed at an arbitrary moment; the list it leaves behind
    // reads whole, with every draft saved before the one that was interrupted.
    const pid_t child = ::fork();
    // From here two processes run this code; the parent reads the list file while the child is
    // still writing it.
    ASSERT_GE(child, 0);
    // The child must never leave this branch, or it would go on to run the rest of the tests as a
    // second test program. Its loop has no end, so only the signal stops it.
    if (child == 0) {
        for (int number = 0;; ++number)
            GlobalMethods::saveUnsendWeibo_Index(draft(std::to_string(number).c_str()), -1);
    }
    // Killed once it is well under way.
    for (int polls = 0; polls < 20000 && drafts().size() < 3; ++polls) ::usleep(1000);
    ::kill(child, SIGKILL);
    // Waiting collects the child and makes sure that it has stopped writing before the list is
    // read for the final check.
    int status = 0;
    ::waitpid(child, &status, 0);
    // An end by signal shows that the child was still saving when it was killed and had not
    // stopped by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto saved = drafts();
    ASSERT_FALSE(saved.empty());
    // The texts are the numbers in saving order, so they must fall to 0 without a gap: of four
    // drafts, index 0 holds "3" and index 3 holds "0". A lost or doubled draft breaks the
    // sequence.
    for (std::size_t at = 0; at < saved.size(); ++at)
        EXPECT_EQ(saved[at]["content"].stringValue(), std::to_string(saved.size() - 1 - at)) << at;
}

// Reading and deleting leave an unreadable file where it is; only a save, which has to write a
// list, moves it aside.
TEST(GlobalMethods, UnreadableDraftListIsKeptAsideNeverOverwritten) {
    // Asking for the path also creates the folder, which the write below needs.
    const std::string path = GlobalMethods::getLoadDataPath("unsendList");
    EXPECT_EQ(path, ns::appendPathComponent(ns::cachesFolder(), "UnsendList/unsendList.plist"));
    ASSERT_TRUE(ns::writeFileAtomically(path, "not a property list"));

    EXPECT_FALSE(GlobalMethods::unsendList());
    GlobalMethods::deleteUnsendWeibo(0);
    EXPECT_EQ(ns::readFile(path), "not a property list");

    // The old bytes move to the same path with ".unreadable" added, and the new list starts with
    // this draft alone.
    GlobalMethods::saveUnsendWeibo_Index(draft("kept"), -1);
    EXPECT_EQ(ns::readFile(path + ".unreadable"), "not a property list");
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0]["content"], ns::Value("kept"));
}

TEST(GlobalMethods, PicturePreparationSizes) {
    const auto data = OverallData::sharedOverallData();
    // The smaller ratio of limit to size decides. For 1600 × 1200 in 136 × 180 it is 136/1600 =
    // 0.085, and 1200 × 0.085 gives 102. For 1936 × 2592 in 520 × 688 the height decides: the
    // width comes to 513.9 and is cut to 513, and 513 × 2592/1936 = 686.8 is cut to 686.
    const struct {
        int width, height, limitWidth, limitHeight, outWidth, outHeight;
    } cases[] = {
        {2448, 3264, 3000, 3000, 2448, 3264},  // tall photos keep their size at full quality
        {3264, 2448, 3000, 3000, 3000, 2250},
        {4000, 3000, 3000, 3000, 3000, 2250},  // kept by the fit, bounded by the height limit
        {2448, 3264, 520, 688, 516, 688},      // a low quality setting holds for large photos too
        {1200, 1600, 520, 688, 516, 688},
        {1600, 1200, 136, 180, 136, 102},
        {1936, 2592, 520, 688, 513, 686},
    };
    // The limits live in the shared session state, so each case sets both before preparing its
    // picture.
    for (const auto& c : cases) {
        data->setNPicQuality_width(c.limitWidth);
        data->setNPicQuality_height(c.limitHeight);
        const auto result = GlobalMethods::rotateImage(*gfx::Image::blank(c.width, c.height));
        ASSERT_TRUE(result) << c.width << "x" << c.height;
        EXPECT_EQ(result->pixelWidth(), c.outWidth) << c.width << "x" << c.height << " in " << c.limitWidth;
        EXPECT_EQ(result->pixelHeight(), c.outHeight) << c.width << "x" << c.height << " in " << c.limitWidth;
        EXPECT_EQ(result->scale(), 1);
    }
}

TEST(GlobalMethods, PreparedPictureIsUpright) {
    // Stored 40 × 20 with the left half red, shown turned a quarter clockwise: 20 × 40, red on top.
    std::vector<std::uint32_t> pixels(40 * 20);
    // The pixels are alpha, red, green and blue from the highest byte down: opaque red on the
    // left, opaque blue on the right.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) pixels[y * 40 + x] = x < 20 ? 0xFFFF0000u : 0xFF0000FFu;
    const auto stored = gfx::Image::fromPixels(40, 20, std::move(pixels), 1, gfx::Orientation::Right);
    // The picture is far smaller than these limits and must not be enlarged, so only the turn
    // changes its width and height.
    OverallData::sharedOverallData()->setNPicQuality_width(3000);
    OverallData::sharedOverallData()->setNPicQuality_height(3000);

    const auto result = GlobalMethods::rotateImage(*stored);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orientation(), gfx::Orientation::Up);
    ASSERT_EQ(result->pixelWidth(), 20);
    ASSERT_EQ(result->pixelHeight(), 40);
    // The bounds are loose because JPEG does not keep colours exactly, and rows 5 and 35 lie well
    // away from the red and blue border at row 20.
    EXPECT_GT(result->pixelAt(10, 5).r, 0.8);
    EXPECT_LT(result->pixelAt(10, 5).b, 0.2);
    EXPECT_GT(result->pixelAt(10, 35).b, 0.8);
    EXPECT_LT(result->pixelAt(10, 35).r, 0.2);
}

}  // namespace
