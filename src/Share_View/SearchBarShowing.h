#pragma once

#include <string>

namespace ui {
class SearchBar;
}

// What a person left in a search bar: the text and, while it shows, the cancel button's title. A screen keeps it
// when its view is let go on a memory warning and shows it on the bar its next view makes.
struct SearchBarShowing {
    std::string text;
    std::string cancelTitle;  // empty while the cancel button is hidden

    static SearchBarShowing of(ui::SearchBar& bar);
    void showOn(ui::SearchBar& bar) const;
};
