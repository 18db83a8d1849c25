/*
 * Splits the copied item over two places: text in a replaceable clipboard object, a picture in
 * image_. Setting one empties the other, and image() asks the clipboard for text before it looks
 * at image_, so text wins over a picture.
 */
#include "services/Pasteboard.h"

#include "foundation/TestingReset.h"

namespace kit {

void MemoryClipboard::setText(const std::string& text) {
    std::lock_guard lock(mutex_);
    text_ = text;
}

std::optional<std::string> MemoryClipboard::text() const {
    std::lock_guard lock(mutex_);
    if (text_.empty()) return std::nullopt;
    return text_;
}

Pasteboard& Pasteboard::general() {
    static ns::SharedInstance<Pasteboard> pasteboard([] { return std::unique_ptr<Pasteboard>(new Pasteboard); });
    return pasteboard.get();
}

void Pasteboard::setHostClipboard(std::shared_ptr<HostClipboard> clipboard) {
    std::lock_guard lock(mutex_);
    clipboard_ = clipboard ? std::move(clipboard) : std::make_shared<MemoryClipboard>();
    image_.reset();
}

std::shared_ptr<HostClipboard> Pasteboard::clipboard() const {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

void Pasteboard::setString(const std::string& text) {
    // clipboard() takes and releases mutex_ itself, so it has to finish before the lock below: a
    // std::mutex cannot be locked twice by one thread.
    clipboard()->setText(text);
    std::lock_guard lock(mutex_);
    image_.reset();
}

std::optional<std::string> Pasteboard::string() const { return clipboard()->text(); }

void Pasteboard::setImage(gfx::Image::Ptr image) {
    // The old text has to go, or image() would keep returning null.
    clipboard()->setText("");
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
}

gfx::Image::Ptr Pasteboard::image() const {
    // Text copied since, here or in another program, took the picture's place.
    if (clipboard()->text()) return nullptr;
    std::lock_guard lock(mutex_);
    return image_;
}

void Pasteboard::clear() {
    clipboard()->setText("");
    std::lock_guard lock(mutex_);
    image_.reset();
}

}  // namespace kit
