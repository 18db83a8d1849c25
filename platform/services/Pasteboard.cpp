#include "services/Pasteboard.h"

#include "foundation/TestingReset.h"

namespace kit {

Pasteboard& Pasteboard::general() {
    static ns::SharedInstance<Pasteboard> pasteboard([] { return std::unique_ptr<Pasteboard>(new Pasteboard); });
    return pasteboard.get();
}

void Pasteboard::setString(const std::string& text) {
    std::lock_guard lock(mutex_);
    string_ = text;
    image_.reset();
}

std::optional<std::string> Pasteboard::string() const {
    std::lock_guard lock(mutex_);
    return string_;
}

void Pasteboard::setImage(gfx::Image::Ptr image) {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
    string_.reset();
}

gfx::Image::Ptr Pasteboard::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void Pasteboard::clear() {
    std::lock_guard lock(mutex_);
    string_.reset();
    image_.reset();
}

}  // namespace kit
