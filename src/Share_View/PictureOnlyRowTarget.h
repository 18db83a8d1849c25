#pragma once

#include <memory>

#include "Share_View/CustomTableCellTargets.h"

// The target of post rows on a screen that answers only their pictures: a picture opens on the screen while it
// lives; the repost icon and links in the text do nothing.
class PictureOnlyRowTarget : public TopicRowTarget {
public:
    explicit PictureOnlyRowTarget(std::weak_ptr<PictureRowTarget> screen) : screen_(std::move(screen)) {}
    void showImage(ui::Button& sender) override {
        if (auto screen = screen_.lock()) screen->showImage(sender);
    }
    void textView_linkTapped(JSCoreTextView&, const TextLink&) override {}

private:
    std::weak_ptr<PictureRowTarget> screen_;
};
