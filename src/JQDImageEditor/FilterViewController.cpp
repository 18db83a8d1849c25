#include "JQDImageEditor/FilterViewController.h"

#include "JQDImageEditor/EditorInterface.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/Log.h"
#include "foundation/MainThreadTimes.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"

namespace {

constexpr double kStep = 70;

}  // namespace

FilterViewController::FilterViewController(gfx::Image::Ptr image) : PhotoEditorChild(image), given_(std::move(image)) {}

void FilterViewController::loadView() {
    loadInterface("FilterViewController",
                  {
                      {"onConfirm:", [this](ui::Control&) { onConfirm(); }},
                      {"onCancel:", [this](ui::Control&) { onCancel(); }},
                  },
                  {{"originImageView", &originImageView_}, {"bottomBar", &bottomBar_}});
    // The preview takes the finger that holds it to compare.
    imageView_->setUserInteractionEnabled(true);
}

void FilterViewController::updateImage(const gfx::Image::Ptr& picture) {
    given_ = picture;
    makeWorkingCopies();
    filterIndex_ = 0;
    resetFilterPosition();
}

void FilterViewController::makeWorkingCopies() {
    // A picture too long to be drawn at its size is taken as it is: the working copies below are drawn smaller,
    // and drawing stands them upright.
    const gfx::Image::Ptr& picture = given_;
    const gfx::Image::Ptr upright = picture->orientation() == gfx::Orientation::Up || !picture->fitsBitmap()
                                        ? picture
                                        : picture->resized(picture->size(), 1);
    image_ = upright;
    scaledImage_ = PhotoEditorRootViewController::downSampling_withLimit(upright, 800);
    rawImage_ = PhotoEditorRootViewController::downSampling_withLimit(upright, 2048);
    if (isViewLoaded()) {
        imageView_->setImage(scaledImage_);
        originImageView_->setImage(scaledImage_);
    }
}

void FilterViewController::resetFilterPosition() {
    if (!backImageView_) return;
    backImageView_->setFrame({5, 2, 60, 60});
    scrollView_->scrollRectToVisible({0, 0, 10, 10}, false);
}

void FilterViewController::loadFilters() { filters_ = makeFilterStrip(); }

void FilterViewController::viewDidLoad() {
    imageView_->setImage(scaledImage_);
    originImageView_->setImage(scaledImage_);
    loadFilters();
    const gfx::Rect bar = bottomBar_->frame();
    scrollView_ = std::make_shared<ui::ScrollView>(bar);
    scrollView_->setContentSize({kStep * static_cast<double>(filters_.size()) + 5, bar.height()});
    scrollView_->pagingEnabled = false;
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    backImageView_ = std::make_shared<ui::ImageView>(EditorInterface::imageNamed("filter_item_selected.png"));
    scrollView_->addSubview(backImageView_);
    resetFilterPosition();
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        const double x = 5 + kStep * static_cast<double>(i);
        auto button = std::make_shared<ui::Button>(gfx::Rect(x, 2, 60, 60));
        button->setBackgroundImage(filters_[i]->Icon);
        button->setTag(static_cast<int>(i));
        button->addTarget([this](ui::Control& sender) { onFilterButtonPress(sender.tag()); },
                          ui::ControlEventTouchUpInside, weak_from_this());
        scrollView_->addSubview(button);
        auto label = std::make_shared<ui::Label>(gfx::Rect(x, 42, 60, 16));
        label->setText(filters_[i]->Description());
        label->setFont(gfx::Font::systemFontOfSize(10));
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(gfx::Color::white());
        label->setBackgroundColor(gfx::Color::clear());
        scrollView_->addSubview(label);
    }
    view()->addSubview(scrollView_);
    filterIndex_ = 0;
}

void FilterViewController::viewWillAppear(bool animated) {
    PhotoEditorChild::viewWillAppear(animated);
    if (!image_) makeWorkingCopies();
    // A press then waits for its render only; one that comes sooner waits for the worker too.
    worker_.start();
}

void FilterViewController::viewDidDisappear(bool animated) {
    PhotoEditorChild::viewDidDisappear(animated);
    worker_.stop();
    // The working copies are the screen's while it shows: the editor's other screens hold none of them.
    image_ = scaledImage_ = rawImage_ = nullptr;
    imageView_->setImage(nullptr);
    originImageView_->setImage(nullptr);
}

gfx::Image::Ptr FilterViewController::render(std::size_t index, const gfx::Image::Ptr& source) {
    std::string error;
    gfx::Image::Ptr result;
    {
        const ns::MainThreadTimes::DeliberateWait waiting;  // the screen shows the filtered picture once it is there
        result = worker_.render(index, *source, &error);
    }
    if (!result) {
        ns::log::error("A filter could not be rendered: {}", error);
        OverallMsg::sharedOverallMsg().showPromptMain("滤镜处理失败");
    }
    return result;
}

void FilterViewController::onFilterButtonPress(int tag) {
    if (tag < 0 || static_cast<std::size_t>(tag) >= filters_.size()) return;
    filterIndex_ = tag;
    backImageView_->setFrame({kStep * tag + 5, 2, 60, 60});
    if (auto result = render(static_cast<std::size_t>(tag), scaledImage_)) {
        imageView_->setImage(result);
        image_ = result;
    }
}

void FilterViewController::onConfirm() {
    if (filters_.empty()) return;
    auto result = render(static_cast<std::size_t>(filterIndex_), rawImage_);
    if (!result) return;
    image_ = result;
    if (auto* root = editor()) {
        root->pushImage(image_);
        root->transitionToMain();
    }
}

void FilterViewController::onCancel() {
    if (auto* root = editor()) root->transitionToMain();
}

void FilterViewController::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    for (const auto& touch : touches)
        if (touch->view() == imageView_) {
            imageView_->setHidden(true);
            originImageView_->setHidden(false);
            return;
        }
    PhotoEditorChild::touchesBegan(touches, event);
}

void FilterViewController::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    imageView_->setHidden(false);
    PhotoEditorChild::touchesEnded(touches, event);
}

void FilterViewController::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
    imageView_->setHidden(false);
    PhotoEditorChild::touchesCancelled(touches, event);
}
