// A camera photo from taking to sending, as a person takes it against the stand-in: the editor's 保存 goes back to
// the composer at once, which shows the photo drawn as small as its picture view and sends it as large and as
// good as before, and lets it go once sent.
#include "composer/ComposerFixture.h"

#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "graphics/Image.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using composertest::received;
namespace t = ui::testing;

constexpr int kWidth = 900, kHeight = 600;

// A photo as a camera writes one: light across the scene, a shape, and grain.
gfx::Image::Ptr scene() {
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    std::uint32_t seed = 7;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            const bool disc = (x - 300) * (x - 300) + (y - 250) * (y - 250) < 150 * 150;
            const int r = (disc ? 220 : 40 + x * 150 / kWidth) + grain, g = (disc ? 150 : 80 + y * 120 / kHeight) + grain;
            pixels[std::size_t(y) * kWidth + std::size_t(x)] =
                0xFF000000u | std::uint32_t(std::clamp(r, 0, 255)) << 16 | std::uint32_t(std::clamp(g, 0, 255)) << 8 | 90u;
        }
    return gfx::Image::fromPixels(kWidth, kHeight, std::move(pixels));
}

// The mean difference of two pictures of one size, over every colour of every pixel.
double meanDifference(const gfx::Image& a, const gfx::Image& b) {
    double sum = 0;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    for (std::size_t i = 0; i < pa.size(); ++i)
        for (const int shift : {16, 8, 0}) sum += std::abs(int(pa[i] >> shift & 0xFF) - int(pb[i] >> shift & 0xFF));
    return sum / double(pa.size() * 3);
}

struct CameraPhoto : composertest::ComposerScreen {
    gfx::Image::Ptr taken;

    void SetUp() override {
        ComposerScreen::SetUp();
        const auto jpeg = scene()->jpegData(0.9);
        const std::string file = ns::appendPathComponent(ns::temporaryFolder(), "camera.jpg");
        ASSERT_TRUE(ns::writeFileAtomically(file, jpeg));
        std::string error;
        ASSERT_TRUE(ui::ImagePickerController::setCameraPictureFile(file, &error)) << error;
        taken = gfx::Image::decode(jpeg);
    }

    // Takes the photo with the camera and saves it unchanged in the editor.
    void takeAndSave() {
        takePhoto();
        ASSERT_TRUE(std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack().presentedViewController()));
        ASSERT_TRUE(t::tapText("保存"));
        t::settle();
        EXPECT_FALSE(stack().presentedViewController()) << "the composer comes back at once";
        t::advance(1);
    }
};

TEST_F(CameraPhoto, ThePhotoShowsSmallInTheComposerGoesOutAsLargeAndGoodAsBeforeAndIsLetGoOnceSent) {
    ASSERT_TRUE(t::typeInto(*composer->textView(), "山顶"));
    closeKeyboard();
    takeAndSave();
    ASSERT_TRUE(t::waitFor([&] { return composer->pictureView()->image() != nullptr; }));
    const auto shown = composer->pictureView()->image();
    const double scale = ui::Screen::main().scale();
    EXPECT_LE(shown->pixelWidth(), composer->pictureView()->bounds().width() * scale);
    EXPECT_LE(shown->pixelHeight(), composer->pictureView()->bounds().height() * scale);
    EXPECT_NEAR(double(shown->pixelWidth()) / shown->pixelHeight(), 1.5, 0.02);
    EXPECT_TRUE(t::isShown(*composer->pictureView()));

    standIn.clearLog();
    tapSend();
    EXPECT_EQ(alertAfterSend(), "发送成功！");
    const auto uploads = received(standIn, "sina_v2", "/statuses/upload.json");
    ASSERT_EQ(uploads.size(), 1u);
    const auto start = uploads[0].find("\r\n\r\n", uploads[0].find("filename="));
    const auto end = uploads[0].find("\r\n--", start);
    ASSERT_NE(end, std::string::npos);
    const auto sent = gfx::Image::decode(std::string_view(uploads[0]).substr(start + 4, end - start - 4));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->size(), taken->size());
    // As it went out before: the editor's picture kept as JPEG of quality 1.0, prepared from that.
    const auto before =
        gfx::Image::decode(GlobalMethods::rotateImage(*gfx::Image::decode(taken->jpegData(1.0)))->jpegData(1.0));
    EXPECT_LE(meanDifference(*sent, *taken), meanDifference(*before, *taken) + 0.05);

    // Sent: the composer is empty, and once the send lets go of the photo, the file made for its upload goes too.
    EXPECT_FALSE(composer->dataImage());
    EXPECT_FALSE(composer->pictureView()->image());
    EXPECT_TRUE(t::waitFor([] {
        const auto names = ns::folderContents(ns::temporaryFolder());
        return std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with("picture-"); });
    }));
}

}  // namespace
