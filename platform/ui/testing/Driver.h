#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/Image.h"
#include "ui/View.h"

namespace ui {
class Window;
class ViewController;
class AlertView;
class ActionSheet;
}  // namespace ui

// Driving the user interface from tests as a person would: find what is on screen, tap it, type, drag, answer
// alerts, and look at screenshots. Every action goes through the window's real touch routing and then runs what
// became due on the (virtual) main run loop.
namespace ui::testing {

// Virtual time, a fresh application, a 320×480 screen, no first responder, and a key window that is visible.
std::shared_ptr<Window> startApplication();
// Runs what is due now and lays the key window out (with HF_MEMORY_WARNINGS set, see MemoryWarnings.h, it then
// sends a memory warning and settles again).
void settle();
// Moves virtual time on, running what falls due.
void advance(double seconds);
// Settles until `done` holds, for at most `seconds` of real time: for what waits on a worker thread or a server.
bool waitFor(const std::function<bool()>& done, double seconds = 30);
// Settles until every worker has ended and what the workers handed to the main thread has run: for a reply that
// is let through late and must still be dropped.
bool waitForWorkers(double seconds = 30);

// The first visible view (depth first) showing `text`: a label's text, a button's title, a text field's or search
// bar's text or placeholder, a text view's text.
View* findByText(View& root, std::string_view text);
// The first visible view (depth first) showing the picture: an image view's image, a button's image or
// background; for controls whose picture carries their label.
View* findByImage(View& root, const gfx::Image::Ptr& image);
View* findByTag(View& root, int tag);
template <class T>
std::vector<T*> findAll(View& root) {
    std::vector<T*> out;
    findView(root, [&](View& v) {
        if (auto* t = dynamic_cast<T*>(&v)) out.push_back(t);
        return false;
    });
    return out;
}
bool isShown(const View& view);
// Whether the words of a label showing `text` reach the picture of the window: its glyphs change the rendered
// window, so nothing painted later (another view, the status bar) covers them.
bool isDrawn(Window& window, std::string_view text);
// The texts of the labels shown under `root` (button titles among them) that hold characters no pinned font
// draws, each as "TEXT: CHARACTERS": such a face shows boxes.
std::vector<std::string> textsWithoutGlyphs(View& root);
// How many boxes a rendering of the view tree shows: glyphs of characters no pinned font draws, in labels, text
// views, rich text and web pages alike.
std::size_t boxesDrawn(View& root);

// A tap in the middle of `view` (or at a window point); returns the view the finger landed on.
View* tap(View& view);
View* tapAt(Window& window, gfx::Point point);
// Finds the text in the key window and taps it; false when it is not on screen.
bool tapText(std::string_view text);
// Finds the view showing the named picture of the bundle (findByImage) in the key window and taps it.
bool tapPicture(std::string_view name);
// A finger put on `view`'s middle, moved by (dx, dy) in steps, then lifted.
void drag(View& view, double dx, double dy, int steps = 10);
void longPress(View& view, double seconds = 1.0);
// Taps the text input (a text field, text view or search bar) and types (a "\n" presses return); false when
// the tap did not make it the first responder.
bool typeInto(View& input, std::string_view text);
// Taps the keyboard's key that lowers it, uncovering what lies beneath; false when the keyboard is down.
bool lowerKeyboard();

// The alerts and action sheets on screen, oldest first; press a button of the newest by title.
std::vector<std::shared_ptr<AlertView>> visibleAlerts();
bool pressAlertButton(std::string_view title);
std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets();
bool pressActionSheetButton(std::string_view title);

// The controller shown at the top: from the screen whose view lies highest on the window (else the root),
// through tabs, navigation stacks and presented controllers.
std::shared_ptr<ViewController> topController(Window& window);

// Writes the view as PNG into the test output folder ($HF_BINARY_ROOT/test-output, else the temporary folder).
std::filesystem::path snapshot(View& view, const std::string& name);

}  // namespace ui::testing
