#include "Share_View/NewBaseAccountListViewController.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Control.h"

void NewBaseAccountListViewController::loadView() {
    auto catcher = std::make_shared<ui::Control>(gfx::Rect{0, -100, 320, 460});
    catcher->setBackgroundColor(gfx::Color::white(0, 0.4));
    catcher->addTarget([this](ui::Control&) { hideView(); }, ui::ControlEventTouchUpInside, weak_from_this());
    setView(catcher);
}

void NewBaseAccountListViewController::showView() {
    auto& panel = *view();
    panel.setAlpha(0);
    panel.setFrame({0, -100, 320, 460});
    ui::View::animate(0.3, 0, ui::AnimationOptionCurveEaseIn, [&panel] {
        panel.setAlpha(1);
        panel.setFrame({0, 20, 320, 480});
    });
}

void NewBaseAccountListViewController::hideView() {
    auto& panel = *view();
    panel.setAlpha(0);
    panel.setCenter({160, -500});
    ns::NotificationCenter::defaultCenter().post("ChangeBase");
}
