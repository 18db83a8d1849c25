#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvemaps {

// One curve map: the file name and, per input 0…255, the red, green and blue outputs.
struct CurveMap {
    std::string name;
    std::array<std::array<std::uint8_t, 3>, 256> texels{};
};

// Reads the table (see curve_maps.txt); nothing, with the line in `error`, for a line it cannot read.
std::optional<std::vector<CurveMap>> parseCurveMapTable(std::string_view text, std::string* error);

}  // namespace curvemaps
