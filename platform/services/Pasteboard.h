#pragma once

#include "graphics/Image.h"

#include <mutex>
#include <optional>
#include <string>

namespace kit {

// The process-wide general pasteboard: holds one item, a text or a picture; setting one replaces the other.
// Safe from any thread.
class Pasteboard {
public:
    static Pasteboard& general();

    void setString(const std::string& text);
    std::optional<std::string> string() const;
    void setImage(gfx::Image::Ptr image);
    gfx::Image::Ptr image() const;
    void clear();

private:
    Pasteboard() = default;

    mutable std::mutex mutex_;
    std::optional<std::string> string_;
    gfx::Image::Ptr image_;
};

}  // namespace kit
