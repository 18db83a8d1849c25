#pragma once

// How every navigation bar of the application paints its background, by the bar's tag: −1 paints nothing, any
// other tag the theme's bar picture, and the side menu's bar (10002) the bar logo over it.
class CustomImage {
public:
    CustomImage() = delete;
    static void install();
    static constexpr int kPlainBarTag = -1;
    static constexpr int kMenuBarTag = 10002;
};
