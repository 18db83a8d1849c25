/*
 * Turns a text table into curve maps of 256 entries, one map for each line that is neither blank
 * nor a comment. A line is split into words; parsePoints reads the points of a channel word, and
 * valueAt then fills that channel's column for all 256 inputs. One unreadable line drops the whole
 * result, so a caller gets the full table or nothing.
 */
#include "CurveMapTable.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace curvemaps {
namespace {

// "IN:OUT,IN:OUT,..." with IN rising; false for anything else.
bool parsePoints(const std::string& text, std::vector<std::pair<int, int>>& points) {
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ',')) {
        int input = 0, output = 0;
        char colon = 0, extra = 0;
        std::istringstream p(pair);
        if (!(p >> input >> colon >> output) || colon != ':' || (p >> extra)) return false;
        if (input < 0 || input > 255 || output < 0 || output > 255) return false;
        // Strictly rising inputs keep x1 - x0 in valueAt above zero, so a repeated input has to be
        // refused here.
        if (!points.empty() && input <= points.back().first) return false;
        points.emplace_back(input, output);
    }
    return !points.empty();
}

std::uint8_t valueAt(const std::vector<std::pair<int, int>>& points, int x) {
    if (x <= points.front().first) return static_cast<std::uint8_t>(points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            // Double arithmetic keeps the fraction until the rounding: 64:100,192:200 at x = 128
            // gives 100 + 100 * 64 / 128 = 150.
            return static_cast<std::uint8_t>(std::lround(y0 + double(y1 - y0) * (x - x0) / (x1 - x0)));
        }
    return static_cast<std::uint8_t>(points.back().second);
}

}  // namespace

std::optional<std::vector<CurveMap>> parseCurveMapTable(std::string_view text, std::string* error) {
    std::vector<CurveMap> maps;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        if (!(words >> name) || name.starts_with("#")) continue;
        CurveMap map{name, {}};
        bool channels[3] = {false, false, false};
        std::string word;
        while (words >> word) {
            static const std::string kChannels[] = {"red=", "green=", "blue="};
            std::vector<std::pair<int, int>> points;
            int channel = -1;
            for (int c = 0; c < 3; ++c)
                if (word.starts_with(kChannels[c]) && parsePoints(word.substr(kChannels[c].size()), points)) channel = c;
            if (channel < 0) break;
            channels[channel] = true;
            for (int x = 0; x < 256; ++x) map.texels[x][channel] = valueAt(points, x);
        }
        // The stream still tests true when the loop broke off at a word it could not use; after a
        // line read to its end, the last failed read has made it false.
        if (!channels[0] || !channels[1] || !channels[2] || words) {
            if (error) *error = "cannot read: " + line;
            return std::nullopt;
        }
        maps.push_back(std::move(map));
    }
    return maps;
}

}  // namespace curvemaps
