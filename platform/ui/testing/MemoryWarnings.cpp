#include "ui/testing/MemoryWarnings.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include <cxxabi.h>
#include <gtest/gtest.h>

#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace ui::testing {

namespace {

// What a screen shows a person: the texts of its shown labels, buttons and text inputs, and how many things to tap
// (buttons, and pictures that answer a tap, as some bar items are).
struct Showing {
    std::multiset<std::string> texts;
    int tappable = 0;
};

// A panel with a turning spinner tells of work under way, which is over by the time its screen comes back.
bool showsWorkUnderWay(const View& view) {
    for (const auto& sub : view.subviews())
        if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(sub.get()); spinner && spinner->isAnimating())
            return true;
    return false;
}

bool answersATap(const View& view) {
    for (const auto& recognizer : view.gestureRecognizers())
        if (dynamic_cast<const TapGestureRecognizer*>(recognizer.get())) return true;
    return false;
}

void collect(const View& view, Showing& out) {
    if (view.isHidden() || view.alpha() <= 0 || showsWorkUnderWay(view)) return;
    std::string text;
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        text = label->text();
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        text = button->currentTitle();
    } else if (auto* field = dynamic_cast<const TextField*>(&view)) {
        text = field->text();
    } else if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        text = textView->text();
    }
    if (!text.empty()) out.texts.insert(text);
    if (dynamic_cast<const Button*>(&view) || answersATap(view)) ++out.tappable;
    for (const auto& sub : view.subviews()) collect(*sub, out);
}

Showing showing(const View& view) {
    Showing out;
    collect(view, out);
    return out;
}

// Empty when `now` shows as much as `before` did: as many texts and things to tap. A hand-back may change a text (a
// topic added to a post, a count that follows it), so texts are not matched one by one; a screen that comes back
// blank, without its bar or without what a person typed shows fewer. Otherwise names what went missing.
std::string whatIsMissing(const Showing& before, const Showing& now) {
    if (now.texts.size() >= before.texts.size() && now.tappable >= before.tappable) return {};
    std::string missing;
    std::multiset<std::string> left = now.texts;
    for (const auto& text : before.texts) {
        if (auto it = left.find(text); it != left.end())
            left.erase(it);
        else
            missing += " \"" + text + "\"";
    }
    missing += " (" + std::to_string(now.texts.size()) + " of its " + std::to_string(before.texts.size()) +
               " texts, " + std::to_string(now.tappable) + " of its " + std::to_string(before.tappable) + " to tap)";
    return missing;
}

std::string nameOf(const ViewController& c) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : typeid(c).name();
}

// The controller that presents the screen's outermost container, if any. A screen dismissed, kept and presented
// again (a picker made once) is set up anew for that presentation and may rightly show something else then.
const ViewController* presenterOf(const ViewController& controller) {
    const ViewController* top = &controller;
    while (top->parentViewController()) top = top->parentViewController();
    return top->presentingViewController();
}

struct Unloaded {
    std::weak_ptr<ViewController> controller;
    std::string name;
    Showing before;
    const ViewController* presenter = nullptr;
    bool cameBack = false;
    std::string missing;
};

// Screens unloaded by a step's warning that have not yet shown again what they showed, by controller.
std::map<const ViewController*, Unloaded>& unloaded() {
    static std::map<const ViewController*, Unloaded> screens;
    return screens;
}

void fail(const Unloaded& screen, const char* when) {
    ADD_FAILURE() << screen.name << " lost a memory warning's unload: " << when << ", it did not show" << screen.missing;
}

// A screen still waiting to show what it showed when the test ends fails that test, and none is carried over.
class EndOfTestCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (auto& [key, screen] : unloaded())
            if (screen.cameBack && !screen.missing.empty() && !screen.controller.expired())
                fail(screen, "on screen at the end of the test");
        unloaded().clear();
    }
};

void listenForTheEndOfTests() {
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTestCheck);
        return true;
    }();
    (void)listening;
}

}  // namespace

bool memoryWarningsEachStep() {
    const char* value = std::getenv("HF_MEMORY_WARNINGS");
    return value && *value && std::string(value) != "0";
}

void warnAfterStep() {
    if (!memoryWarningsEachStep()) return;
    listenForTheEndOfTests();
    std::map<ViewController*, Showing> offScreen;
    for (const auto& c : ViewController::aliveControllers())
        if (const View* view = c->viewIfLoaded(); view && !view->window()) offScreen.emplace(c.get(), showing(*view));
    Application::shared().receiveMemoryWarning();
    for (const auto& c : ViewController::aliveControllers()) {
        auto it = offScreen.find(c.get());
        if (it == offScreen.end() || c->isViewLoaded()) continue;
        unloaded()[c.get()] = Unloaded{c, nameOf(*c), std::move(it->second), presenterOf(*c), false, {}};
    }
}

void forgetWhatScreensShowed() { unloaded().clear(); }

void checkScreensCameBack() {
    auto& screens = unloaded();
    for (auto it = screens.begin(); it != screens.end();) {
        auto controller = it->second.controller.lock();
        if (!controller) {
            it = screens.erase(it);
            continue;
        }
        Unloaded& screen = it->second;
        if (presenterOf(*controller) != screen.presenter && !screen.cameBack) {
            it = screens.erase(it);
            continue;
        }
        const View* view = controller->viewIfLoaded();
        if (controller->isVisible() && view && view->window()) {
            screen.cameBack = true;
            screen.missing = whatIsMissing(screen.before, showing(*view));
            if (screen.missing.empty()) {
                it = screens.erase(it);
                continue;
            }
        } else if (screen.cameBack) {
            fail(screen, "back on screen and gone again");
            it = screens.erase(it);
            continue;
        }
        ++it;
    }
}

}  // namespace ui::testing
