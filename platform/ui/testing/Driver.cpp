/*
 * Finds views in the key window, sends them finger input, and lets the results run before control
 * returns to the caller. The finders walk the view tree and pass over hidden views; tapText and
 * tapPicture hand what they find to tap, which turns a view's middle into a window point for
 * tapAt. The input helpers end in settle, which empties the main run loop and lays out the key
 * window, so the caller reads a finished state. The shared state is the application, the run loop
 * and the keyboard, which is why startApplication comes first.
 */
#include "ui/testing/Driver.h"

#include <cmath>
#include <cstdlib>

#include "foundation/RunLoop.h"
#include "graphics/NamedImages.h"
#include "graphics/Text.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/MemoryWarnings.h"

namespace ui::testing {

std::shared_ptr<Window> startApplication() {
    ns::RunLoop::main().setVirtualTime(true);
    Application::shared().resetForTesting();
    // The size must be set before the window is made, because Window() takes its frame from the
    // screen's bounds.
    Screen::main().setSize(Screen::kPhoneSize);
    if (auto* responder = Responder::firstResponder()) responder->resignFirstResponder();
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    return window;
}

void settle() {
    ns::RunLoop::main().runUntilIdle();
    // Layout follows the run loop because callbacks may have changed views. The key window is
    // looked up after each run, since those callbacks may also have replaced it.
    if (Window* w = Application::shared().keyWindow()) w->layoutIfNeeded();
    if (!memoryWarningsEachStep()) return;
    checkScreensCameBack();
    warnAfterStep();
    ns::RunLoop::main().runUntilIdle();
    if (Window* w = Application::shared().keyWindow()) w->layoutIfNeeded();
}

void advance(double seconds) {
    ns::RunLoop::main().advance(seconds);
    settle();
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    return ns::RunLoop::main().runUntil(
        [&] {
            // Settling inside the predicate means done() is asked only after due work and layout,
            // so it may inspect views as well as plain flags.
            settle();
            return done();
        },
        seconds);
}

bool waitForWorkers(double seconds) {
    const bool ended = waitFor([] { return ns::runningWorkers() == 0; }, seconds);
    // A worker may end between the predicate's settle and its count of workers; this last settle
    // runs what such a worker handed over.
    settle();
    return ended;
}

// One hidden or fully transparent ancestor is enough to hide the view. Position, clipping and
// covering views are not considered; isDrawn looks at pixels for that.
bool isShown(const View& view) {
    for (const View* v = &view; v; v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

// The whole text must match, not a part of it. The first type that fits decides.
View* findByText(View& root, std::string_view text) {
    return findView(root, [&](View& v) {
        if (!isShown(v)) return false;
        if (auto* label = dynamic_cast<Label*>(&v)) return label->text() == text;
        if (auto* button = dynamic_cast<Button*>(&v)) return button->currentTitle() == text;
        if (auto* field = dynamic_cast<TextField*>(&v))
            return field->text() == text || (field->text().empty() && field->placeholder() == text);
        if (auto* textView = dynamic_cast<TextView*>(&v)) return textView->text() == text;
        return false;
    });
}

// Judges the first shown label with this text; a second label with the same words is not tried.
bool isDrawn(Window& window, std::string_view text) {
    auto* label = dynamic_cast<Label*>(findView(window, [&](View& v) {
        auto* shown = dynamic_cast<Label*>(&v);
        return shown && shown->text() == text && isShown(*shown);
    }));
    if (!label) return false;
    // The label's glyphs drawn alone, against the pixels its words change in the window: all of them must show.
    const auto alone = renderToImage(*label, 1);
    int glyphPixels = 0;
    for (int y = 0; y < alone->pixelHeight(); ++y)
        for (int x = 0; x < alone->pixelWidth(); ++x) glyphPixels += alone->pixelAt(x, y).a > 0.1;
    const auto with = renderToImage(window, 1);
    const gfx::Color colour = label->textColor();
    // Clearing only the text colour leaves layout and background alike, so the two window
    // renderings differ just where the words show. The colour is put back before the counting.
    label->setTextColor(gfx::Color::clear());
    const auto without = renderToImage(window, 1);
    label->setTextColor(colour);
    // Cutting the label's rectangle to the window keeps the pixel reads inside the picture; at
    // scale 1 a point is a pixel.
    const gfx::Rect r = label->convertRect(label->bounds(), nullptr).intersection(window.bounds());
    int shownPixels = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            const gfx::Color a = with->pixelAt(x, y), b = without->pixelAt(x, y);
            shownPixels += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1;
        }
    // With 200 glyph pixels at least 160 must show. The first test rejects a label that draws
    // nothing, for which 0 >= 0 would hold.
    return glyphPixels > 0 && shownPixels >= 0.8 * glyphPixels;
}

std::vector<std::string> textsWithoutGlyphs(View& root) {
    std::vector<std::string> out;
    for (auto* label : findAll<Label>(root)) {
        if (!isShown(*label)) continue;
        if (const std::string missing = gfx::charactersWithoutGlyphs(label->text(), label->font()); !missing.empty())
            out.push_back(label->text() + ": " + missing);
    }
    return out;
}

// The counter runs on for the whole thread, so the difference is taken: 7 before and 10 after
// gives 3.
std::size_t boxesDrawn(View& root) {
    const std::size_t before = gfx::boxesDrawnOnThisThread();
    renderToImage(root, 1);
    return gfx::boxesDrawnOnThisThread() - before;
}

View* findByImage(View& root, const gfx::Image::Ptr& image) {
    // Without this check a null picture would match the first shown button or image view that has
    // none.
    if (!image) return nullptr;
    return findView(root, [&](View& v) {
        if (!isShown(v)) return false;
        if (auto* button = dynamic_cast<Button*>(&v))
            return button->currentImage() == image || button->currentBackgroundImage() == image;
        if (auto* imageView = dynamic_cast<ImageView*>(&v)) return imageView->image() == image;
        return false;
    });
}

View* findByTag(View& root, int tag) { return root.viewWithTag(tag); }

View* tapAt(Window& window, gfx::Point point) {
    window.layoutIfNeeded();
    // The hit is taken before the touches, as the tap's actions may move or remove views. The
    // pointer keeps nothing alive; the callers in this file only test it for null.
    View* hit = window.hitTest(window.convertPointFrom(point, nullptr), nullptr);
    window.touchDown(0, point);
    window.touchUp(0, point);
    settle();
    return hit;
}

// The finger goes to whatever lies over the middle, so the result can be another view than the one
// passed; null means the view is in no window or nothing was hit.
View* tap(View& view) {
    Window* window = view.window();
    if (!window) return nullptr;
    window->layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    return tapAt(*window, view.convertPoint({b.midX(), b.midY()}, nullptr));
}

bool tapText(std::string_view text) {
    Window* window = Application::shared().keyWindow();
    if (!window) return false;
    // Work still pending may be what brings the text on screen, so it runs before the search.
    settle();
    View* view = findByText(*window, text);
    return view && tap(*view);
}

bool tapPicture(std::string_view name) {
    Window* window = Application::shared().keyWindow();
    if (!window) return false;
    settle();
    View* view = findByImage(*window, gfx::imageNamed(name));
    return view && tap(*view);
}

// The path is fixed in window points at the start, so a view that moves under the finger does not
// bend it. With dx = 100 and 10 steps the moves land at 10, 20 and so on to 100, where the finger
// lifts.
void drag(View& view, double dx, double dy, int steps) {
    Window* window = view.window();
    if (!window || steps < 1) return;
    window->layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    const gfx::Point start = view.convertPoint({b.midX(), b.midY()}, nullptr);
    window->touchDown(0, start);
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        window->touchMove(0, {start.x + dx * f, start.y + dy * f});
    }
    window->touchUp(0, {start.x + dx, start.y + dy});
    settle();
}

void longPress(View& view, double seconds) {
    Window* window = view.window();
    if (!window) return;
    const gfx::Rect b = view.bounds();
    const gfx::Point p = view.convertPoint({b.midX(), b.midY()}, nullptr);
    window->touchDown(0, p);
    // Time advances while the finger is down, so timers started by the touch fire before it lifts.
    advance(seconds);
    window->touchUp(0, p);
    settle();
}

bool typeInto(View& input, std::string_view text) {
    tap(input);
    if (!input.isFirstResponder()) return false;
    // Typing goes to the shared keyboard, not to the input, hence the check that the tap gave this
    // input the focus.
    const bool typed = Keyboard::shared().type(text);
    settle();
    return typed;
}

bool lowerKeyboard() {
    auto& keyboard = Keyboard::shared();
    if (!keyboard.isVisible() || !keyboard.view()->window()) return false;
    View* key = findByText(*keyboard.view(), "完成");
    // tap settles before visibility is read again, so success means the keyboard has really gone.
    return key && tap(*key) && !keyboard.isVisible();
}

std::vector<std::shared_ptr<AlertView>> visibleAlerts() { return Application::shared().visibleAlerts(); }

bool pressAlertButton(std::string_view title) {
    // This list shares ownership of the alerts, so the one pressed stays alive while its button's
    // actions run.
    auto alerts = visibleAlerts();
    if (alerts.empty()) return false;
    const bool pressed = alerts.back()->tapButton(std::string(title));
    settle();
    return pressed;
}

std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets() { return Application::shared().visibleActionSheets(); }

bool pressActionSheetButton(std::string_view title) {
    auto sheets = visibleActionSheets();
    if (sheets.empty()) return false;
    const bool pressed = sheets.back()->tapButton(std::string(title));
    settle();
    return pressed;
}

std::shared_ptr<ViewController> topController(Window& window) {
    // The screen whose view lies highest on the window, else the root.
    std::shared_ptr<ViewController> c = window.rootViewController();
    const auto& views = window.subviews();
    // Later subviews lie higher, so the search runs backwards. Views without a controller, or
    // whose controller has a parent, are passed over.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        ViewController* owner = (*it)->viewController();
        if (owner && !owner->parentViewController()) {
            c = owner->sharedAs<ViewController>();
            break;
        }
    }
    while (c) {
        // A presented controller is followed before tabs or a stack, since it covers them. An
        // empty container ends the walk and is itself the answer.
        if (auto presented = c->presentedViewController()) {
            c = presented;
        } else if (auto* tabs = dynamic_cast<TabBarController*>(c.get())) {
            auto next = tabs->selectedViewController();
            if (!next) break;
            c = next;
        } else if (auto* nav = dynamic_cast<NavigationController*>(c.get())) {
            auto next = nav->topViewController();
            if (!next) break;
            c = next;
        } else {
            break;
        }
    }
    return c;
}

std::filesystem::path snapshot(View& view, const std::string& name) {
    const char* root = std::getenv("HF_BINARY_ROOT");
    const std::filesystem::path dir =
        root ? std::filesystem::path(root) / "test-output" : std::filesystem::temp_directory_path();
    std::error_code ec;
    // The error code keeps a failure here from throwing; the path is returned whether or not the
    // folder could be made.
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / (name + ".png");
    renderToPng(view, path);
    return path;
}

}  // namespace ui::testing
