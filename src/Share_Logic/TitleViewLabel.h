#pragma once

#include <string>
#include <string_view>

#include "ui/Label.h"

// The title in the middle of a navigation bar: grey 117, system font 20, centred, clear, as wide as the text
// measures and 30 points high, so every screen's title looks the same.
class TitleViewLabel : public ui::Label {
public:
    explicit TitleViewLabel(const std::string& title);  // initWithTitle:

    // The width the text takes in the system font of 20 points, wrapped at words in a 320 × 2000 box,
    // truncated to whole points.
    static int length(std::string_view text);
};
