#pragma once

// The filters' colour maths on the CPU, as the programs in source/shaders/ compute it: the oracle the GPU
// results are checked against (±1 per channel) and the benchmark's CPU figure.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace filterreference {

// Straight RGBA rows, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

inline std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::floor(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5));
}

// The unfiltered entry: the colour unchanged, opaque.
inline Picture lens(const Picture& source) {
    Picture out = source;
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

// Colour matrix (16 floats, column after column), then each channel through its curve (a 256-texel RGBA row,
// read between texels as a linear texture does); `darkFrom`/`darkTo` darken down to half from one fraction of
// the height to the other (equal: no darkening).
inline Picture curve(const Picture& source, const float* matrix, const std::uint8_t* curveMap, float darkFrom = 0,
                     float darkTo = 0) {
    Picture out = source;
    for (int y = 0; y < source.height; ++y) {
        const double v = (y + 0.5) / source.height;
        const double fall = darkTo > darkFrom ? std::clamp((v - darkFrom) / (darkTo - darkFrom), 0.0, 1.0) : 0.0;
        for (int x = 0; x < source.width; ++x) {
            const std::uint8_t* in = &source.rgba[(static_cast<std::size_t>(y) * source.width + x) * 4];
            std::uint8_t* o = &out.rgba[(static_cast<std::size_t>(y) * source.width + x) * 4];
            const double rgb[3] = {in[0] / 255.0, in[1] / 255.0, in[2] / 255.0};
            for (int c = 0; c < 3; ++c) {
                double mixed = matrix[12 + c];
                for (int k = 0; k < 3; ++k) mixed += matrix[4 * k + c] * rgb[k];
                const double at = std::clamp(mixed, 0.0, 1.0) * 255.0;
                const int low = static_cast<int>(std::floor(at));
                const int high = std::min(low + 1, 255);
                const double weight = at - low;
                const double curved = (curveMap[low * 4 + c] * (1 - weight) + curveMap[high * 4 + c] * weight) / 255.0;
                o[c] = toByte(curved * (1.0 - 0.5 * fall));
            }
            o[3] = 255;
        }
    }
    return out;
}

}  // namespace filterreference
