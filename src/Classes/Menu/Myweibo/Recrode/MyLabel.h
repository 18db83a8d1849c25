#pragma once

#include <memory>

#include "ui/Label.h"

class MyLabel;

// Told of a completed tap on a label: one that began on it and ended inside it.
class MyLabelDelegate {
public:
    virtual ~MyLabelDelegate() = default;
    virtual void myLabel_touchesWtihTag(MyLabel& label, int tag) = 0;
};

// A tab label of a strip: centred blue-grey text in the system font of 13 that reports a tap ending inside it.
class MyLabel : public ui::Label {
public:
    explicit MyLabel(const gfx::Rect& frame);

    std::shared_ptr<MyLabelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MyLabelDelegate> delegate) { delegate_ = std::move(delegate); }

    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    static gfx::Color textColour() { return gfx::Color::rgb255(85, 119, 167); }

private:
    std::weak_ptr<MyLabelDelegate> delegate_;
};
