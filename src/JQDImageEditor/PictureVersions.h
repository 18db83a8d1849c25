#pragma once

#include "graphics/Image.h"

#include <cstddef>
#include <memory>
#include <vector>

// The versions of a picture made in the photo editor, in the order made, one of them shown. Only the shown one is
// held decoded, with those that share its pixels (a quarter turn changes no pixel); any other is kept as PNG, made
// on a worker as it is left, and decoded again when it is shown: however many steps are taken, the editor holds one
// picture's pixels at full size, and one more while a version left is being packed.
class PictureVersions {
public:
    explicit PictureVersions(gfx::Image::Ptr first);

    std::size_t size() const { return versions_.size(); }
    std::size_t currentIndex() const { return current_; }
    const gfx::Image::Ptr& current() const { return shown_; }
    // Adds a version after the last and shows it.
    void push(gfx::Image::Ptr picture);
    // Shows the version at `index` (the last for one past it).
    const gfx::Image::Ptr& show(std::size_t index);

private:
    struct Version;
    std::vector<std::shared_ptr<Version>> versions_;
    std::size_t current_ = 0;
    gfx::Image::Ptr shown_;

    // Packs each version left whose pixels the shown one does not share.
    void packLeftVersions();
};
