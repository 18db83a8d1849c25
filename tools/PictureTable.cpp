/*
 * Reads the picture table: palette lines give each theme its named colours, and the other lines
 * describe one picture each. parsePictureTable splits a line into words, takes the fixed ones by
 * position and passes the rest to readOptions. The first bad line ends the parse with its number
 * in the error. Option values stay plain text here; they are interpreted later, colours through
 * resolveColor.
 */
#include "PictureTable.h"

#include <charconv>
#include <iomanip>
#include <sstream>

namespace pictures {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    // Quotes count only at the start of a word, so an option with spaces is quoted as a whole:
    // "caption=two words".
    for (std::string word; in >> std::quoted(word);) out.push_back(word);
    return out;
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Zero is refused as well, since these numbers are the sides of a picture.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

std::optional<gfx::Size> parseSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // Split at the first x: "120x48" gives 120 and 48, while "12x3x4" fails because "3x4" is not a
    // number.
    const auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return gfx::Size{*w, *h};
}

// "key=value" words into the map; false naming the first word that is not one.
bool readOptions(const std::vector<std::string>& words, std::size_t first,
                 std::map<std::string, std::string, std::less<>>& options, std::string* bad) {
    for (std::size_t i = first; i < words.size(); ++i) {
        const std::size_t eq = words[i].find('=');
        // Refuses "=5", "radius" and "radius=". Only the first equals sign splits, so a value may
        // contain more, and a repeated key keeps its last value.
        if (eq == 0 || eq == std::string::npos || eq + 1 == words[i].size()) {
            *bad = words[i];
            return false;
        }
        options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return true;
}

}  // namespace

// The pointer leads into the options map and is valid only while that entry exists; null means the
// option was not given.
const std::string* PictureSpec::option(std::string_view key) const {
    const auto it = options.find(key);
    return it == options.end() ? nullptr : &it->second;
}

const PictureSpec* PictureTable::find(std::string_view fileName) const {
    for (const PictureSpec& spec : pictures)
        if (spec.fileName() == fileName) return &spec;
    return nullptr;
}

std::optional<gfx::Color> resolveColor(const Palette& palette, std::string_view value) {
    if (value.starts_with('#')) return gfx::Color::fromHex(value);
    const auto it = palette.find(value);
    if (it == palette.end()) return std::nullopt;
    return it->second;
}

std::optional<PictureTable> parsePictureTable(std::string_view text, std::string* error) {
    PictureTable table;
    std::istringstream in{std::string(text)};
    int lineNumber = 0;
    // Captures the line number by reference, so a message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& why) -> std::optional<PictureTable> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const auto w = words(line);
        if (w.empty() || w[0].starts_with('#')) continue;
        std::string bad;
        if (w[0] == "palette") {
            if (w.size() < 2) return fail("a palette needs a theme name");
            std::map<std::string, std::string, std::less<>> colours;
            if (!readOptions(w, 2, colours, &bad)) return fail("not NAME=#RRGGBB: " + bad);
            for (const auto& [name, value] : colours) {
                const auto colour = gfx::Color::fromHex(value);
                if (!value.starts_with('#') || !colour) return fail("not a colour: " + value);
                // The theme's entry appears with its first colour, so a palette line without
                // colours adds no theme. Several lines for one theme add up, and a later colour
                // replaces an earlier one of the same name.
                table.palettes[w[1]][name] = *colour;
            }
            continue;
        }
        if (w.size() < 4) return fail("a picture needs NAME SIZE KIND SUBJECT");
        PictureSpec spec;
        spec.name = w[0];
        spec.line = lineNumber;
        const auto measured = parseSize(w[1]);
        if (!measured) return fail("not a size WIDTHxHEIGHT: " + w[1]);
        spec.size = *measured;
        spec.kind = w[2];
        spec.subject = w[3];
        if (!readOptions(w, 4, spec.options, &bad)) return fail("not KEY=VALUE: " + bad);
        // Compared by file name, with the pictures of the lines before it.
        if (table.find(spec.fileName())) return fail(spec.name + " is drawn twice");
        table.pictures.push_back(std::move(spec));
    }
    if (!table.palettes.contains("normal")) return fail("no palette \"normal\"");
    return table;
}

}  // namespace pictures
