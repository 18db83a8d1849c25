#pragma once

#include "graphics/Color.h"
#include "graphics/Geometry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table of the bundle's pictures (tools/pictures.txt): one palette per theme, and one line per picture
// saying what it shows. The format is described at the top of the table itself.
namespace pictures {

using Palette = std::map<std::string, gfx::Color, std::less<>>;

struct PictureSpec {
    std::string name;  // a file of the bundle; "*/NAME" stands for NAME in every theme folder
    int line = 0;
    gfx::Size size;
    std::string kind;
    std::string subject;
    std::map<std::string, std::string, std::less<>> options;

    bool inEveryTheme() const { return name.starts_with("*/"); }
    std::string fileName() const { return inEveryTheme() ? name.substr(2) : name; }
    const std::string* option(std::string_view key) const;
};

struct PictureTable {
    std::map<std::string, Palette, std::less<>> palettes;  // by theme name ("normal", "night")
    std::vector<PictureSpec> pictures;

    // The line that draws the file ("nav_back.png" also finds "*/nav_back.png"), or null.
    const PictureSpec* find(std::string_view fileName) const;
};

// The table, or nothing with the first fault ("line N: ...") in `error`.
std::optional<PictureTable> parsePictureTable(std::string_view text, std::string* error);

// A colour option's value: a palette name or "#RRGGBB[AA]"; nothing when it is neither.
std::optional<gfx::Color> resolveColor(const Palette& palette, std::string_view value);

}  // namespace pictures
