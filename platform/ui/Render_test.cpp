// A small screen built only from platform classes, driven headless and rendered with its Chinese texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/Image.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// The label and button stay null until the view loads, so a test must put the controller on screen
// before touching them.
class Greeting : public ui::ViewController {
public:
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Button> button;

protected:
    void viewDidLoad() override {
        setTitle("微博");
        label = std::make_shared<ui::Label>(gfx::Rect(20, 40, 280, 60));
        label->setText("你好，世界");
        label->setFont(gfx::Font::boldSystemFontOfSize(36));
        label->setTextColor(gfx::Color::red());
        view()->addSubview(label);
        button = std::make_shared<ui::Button>(gfx::Rect(20, 200, 280, 50));
        button->setBackgroundColor(gfx::Color::blue());
        button->setTitle("发送");
        // The handler captures the controller by plain pointer and changes the label, giving the
        // test a visible result of the tap.
        button->addTarget([this](ui::Control&) { label->setText("已发送"); }, ui::ControlEventTouchUpInside);
        view()->addSubview(button);
    }
};

// Takes a rectangle in points and scans the pixels it covers, stopping at the first match. The far
// edges are excluded and an empty rectangle gives false. The rectangle has to lie within the
// image, since nothing here limits the coordinates.
bool anyPixel(const gfx::Image& image, const gfx::Rect& points, const std::function<bool(const gfx::Color&)>& match) {
    const double s = image.scale();
    for (int y = static_cast<int>(points.minY() * s); y < static_cast<int>(points.maxY() * s); ++y)
        for (int x = static_cast<int>(points.minX() * s); x < static_cast<int>(points.maxX() * s); ++x)
            if (match(image.pixelAt(x, y))) return true;
    return false;
}

TEST(Render, DemoScreenIsDrivenAndRenderedWithItsChineseTexts) {
    auto window = ui::testing::startApplication();
    auto screen = std::make_shared<Greeting>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    ui::testing::settle();

    // The tap comes before rendering, so the picture shows the label's new text.
    ASSERT_TRUE(ui::testing::tapText("发送"));
    EXPECT_EQ(screen->label->text(), "已发送");

    auto image = ui::renderToImage(*window);
    ASSERT_TRUE(image);
    // The default scale of 2 turns the 320 by 480 point window into 640 by 960 pixels.
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);
    // Glyph edges blend with their background, so the text colours are matched by thresholds,
    // while flat areas are compared exactly.
    auto isRed = [](const gfx::Color& c) { return c.r > 0.8 && c.g < 0.3 && c.b < 0.3; };
    auto isWhite = [](const gfx::Color& c) { return c.r > 0.95 && c.g > 0.95 && c.b > 0.95; };
    // Status bar black, navigation bar painted, the label's glyphs red on white, the button blue.
    EXPECT_EQ(image->pixelAt(4, 4), gfx::Color::black());
    // In pixels, this is 20 points of status bar plus 22, half of a 44-point navigation bar, times
    // two: y 84.
    EXPECT_FALSE(isWhite(image->pixelAt(20, 2 * (20 + 22))));
    // The label's frame is relative to its parent, so its bounds are converted to window
    // coordinates to find it in the picture.
    const gfx::Rect labelOnScreen = screen->label->convertRect(screen->label->bounds(), nullptr);
    EXPECT_TRUE(anyPixel(*image, labelOnScreen, isRed));
    EXPECT_TRUE(anyPixel(*image, labelOnScreen, isWhite));
    const gfx::Rect buttonOnScreen = screen->button->convertRect(screen->button->bounds(), nullptr);
    // Four pixels in from the button's corner lies on plain background, away from the title.
    const gfx::Color corner = image->pixelAt(static_cast<int>(buttonOnScreen.x() * 2 + 4),
                                             static_cast<int>(buttonOnScreen.y() * 2 + 4));
    EXPECT_EQ(corner, gfx::Color::blue());
    // The white title's glyphs sit on it.
    EXPECT_TRUE(anyPixel(*image, buttonOnScreen, isWhite));
    // Nothing red outside the label.
    EXPECT_FALSE(anyPixel(*image, gfx::Rect(0, 300, 320, 180), isRed));

    const auto path = ui::testing::snapshot(*window, "ui-demo-screen");
    // The size check catches a snapshot that was written empty or cut short.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
