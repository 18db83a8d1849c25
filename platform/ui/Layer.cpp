/*
 * Keeps a view's decoration values and runs its keyed animations. addAnimation() stores an
 * animation, calls onStart and sets a timer for its total duration. The timer leads to finished(),
 * while removeAnimation() ends it early; they report through onStop with true and false. Opacity
 * and masking are not stored here but passed on to the view.
 */
#include "ui/Layer.h"

#include <cmath>
#include <cstdint>

#include "ui/Animation.h"
#include "ui/View.h"

namespace ui {

Layer::~Layer() {
    // Others may still hold the animation, and its timer's callback captures this layer, so the
    // timer must not outlive it. onStop is not called here.
    for (auto& [key, animation] : animations_) animation->timer_.cancel();
}

void Layer::addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key) {
    if (!animation) return;
    // A key made from the object's address means that adding the same object twice without a key
    // replaces it.
    const std::string k = key.empty() ? "animation#" + std::to_string(reinterpret_cast<std::uintptr_t>(animation.get()))
                                      : key;
    removeAnimation(k);
    animations_[k] = animation;
    if (animation->fillMode == FillMode::Forwards || animation->fillMode == FillMode::Both)
        if (!animation->removedOnCompletion) animation->applyEndState(view_);
    view_.setNeedsDisplay();
    if (animation->onStart) animation->onStart();
    const double total = animation->totalDuration();
    // An endless animation gets no timer and stays until it is removed or replaced.
    if (std::isinf(total)) return;
    std::weak_ptr<Responder> weakView = view_.weak_from_this();
    std::weak_ptr<LayerAnimation> weakAnimation = animation;
    animation->timer_ = ns::performAfter(total, [this, weakView, weakAnimation, k] {
        auto view = weakView.lock();
        auto animation = weakAnimation.lock();
        if (view && animation) finished(k, animation.get());
    });
}

void Layer::finished(const std::string& key, const LayerAnimation* animation) {
    auto it = animations_.find(key);
    // The key may have passed to another animation since, which a late call for the old one must
    // not end.
    if (it == animations_.end() || it->second.get() != animation) return;
    auto keep = it->second;
    if (keep->removedOnCompletion) animations_.erase(it);
    if (keep->onStop) keep->onStop(true);
}

std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, a] : animations_) keys.push_back(k);
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto keep = it->second;
    // `key` may refer to the map's own key, as when removeAllAnimations() calls, so it must not be
    // read after this erase. `keep` holds the animation for the calls below.
    animations_.erase(it);
    keep->timer_.cancel();
    if (keep->onStop) keep->onStop(false);
}

// Looks up the first entry afresh each time, because an onStop may change the map.
void Layer::removeAllAnimations() {
    while (!animations_.empty()) removeAnimation(animations_.begin()->first);
}

// ----- layer properties -----

void Layer::setCornerRadius(double radius) { cornerRadius_ = radius, view_.setNeedsDisplay(); }
void Layer::setBorderWidth(double width) { borderWidth_ = width, view_.setNeedsDisplay(); }
void Layer::setBorderColor(const gfx::Color& color) { borderColor_ = color, view_.setNeedsDisplay(); }
void Layer::setShadowColor(const gfx::Color& color) { shadowColor_ = color, view_.setNeedsDisplay(); }
void Layer::setShadowOpacity(double opacity) { shadowOpacity_ = opacity, view_.setNeedsDisplay(); }
void Layer::setShadowOffset(gfx::Size offset) { shadowOffset_ = offset, view_.setNeedsDisplay(); }
void Layer::setShadowRadius(double radius) { shadowRadius_ = radius, view_.setNeedsDisplay(); }
bool Layer::masksToBounds() const { return view_.clipsToBounds(); }
void Layer::setMasksToBounds(bool masks) { view_.setClipsToBounds(masks); }
double Layer::opacity() const { return view_.alpha(); }
void Layer::setOpacity(double opacity) { view_.setAlpha(opacity); }
void Layer::setContents(gfx::Image::Ptr image) { contents_ = std::move(image), view_.setNeedsDisplay(); }

}  // namespace ui
