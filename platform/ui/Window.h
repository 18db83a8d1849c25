#pragma once

#include <map>
#include <memory>

#include "ui/Touch.h"
#include "ui/View.h"

namespace ui {

class ViewController;
class GestureRecognizer;

// What lies over the screens put on a window, bottom to top: the keyboard, then alerts and action sheets, then
// the status bar (drawn by the renderer) and what stands over it.
enum class WindowLevel { Normal, Keyboard, Alert, StatusBar };

// The root of a view tree on the screen. The application's key window receives the touches; each finger has an id
// and is routed by hit testing, through the gesture recognizers of the view it went down on and its ancestors.
class Window : public View {
public:
    Window();  // the screen's bounds
    explicit Window(const gfx::Rect& frame);
    ~Window() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }

    // A view put on the window at a level stays above every view of a lower level, whenever those are added.
    using View::addSubview;
    void addSubview(const Ptr& view, WindowLevel level);
    WindowLevel levelOf(const View* view) const;

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Touch input in window points.
    void touchDown(int finger, gfx::Point point);
    void touchMove(int finger, gfx::Point point);
    void touchUp(int finger, gfx::Point point);
    void touchCancel(int finger);
    bool hasActiveTouches() const { return !touches_.empty(); }

    // Arbitration between recognizers sharing touches. A recognizer that began fails the others on its
    // touches; once its actions have run, the views lose those touches (when it cancels touches in views), so
    // an action still finds the view as the touch left it.
    bool recognizerMayBegin(GestureRecognizer& recognizer);
    void recognizerDidBegin(GestureRecognizer& recognizer);
    void cancelTouchesInViews(GestureRecognizer& recognizer);

    Responder* nextResponder() const override;
    void layoutSubviews() override;

protected:
    void didAddSubview(View* view) override;
    void willRemoveSubview(View* view) override;

private:
    // Declared before the root, so it outlives the root's views: one that holds the keyboard takes the keyboard
    // off this window as it goes.
    std::vector<std::pair<const View*, WindowLevel>> raised_;
    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    std::map<int, std::shared_ptr<Touch>> touches_;
    struct LastTap {
        double time = -1e9;
        gfx::Point point;
        std::weak_ptr<View> view;
        int count = 0;
    } lastTap_;

    void dispatch(TouchPhase phase, const TouchSet& changed);
    Event makeEvent() const;
    void showRoot();
    // Puts the raised views back above the others, level by level, keeping their order.
    void restack();
};

}  // namespace ui
