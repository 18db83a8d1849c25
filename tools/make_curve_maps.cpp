// Writes the photo editor's curve maps (256 x 1 PNG pictures) from the curve table into a folder.
// Usage: hf_make_curve_maps TABLE FOLDER
#include "CurveMapTable.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "graphics/Image.h"

#include <iostream>

// Returns 2 for wrong arguments and 1 when the table or a picture fails; maps written before a
// failure stay in the folder.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hf_make_curve_maps TABLE FOLDER\n";
        return 2;
    }
    // This message stands when the file cannot be read, because the parser, which would replace
    // it, is then not called.
    std::string error = "cannot read the table";
    const auto text = ns::readFile(argv[1]);
    const auto maps = text ? curvemaps::parseCurveMapTable(*text, &error) : std::nullopt;
    if (!maps) {
        std::cerr << "hf_make_curve_maps: " << error << "\n";
        return 1;
    }
    ns::createFolder(argv[2]);
    for (const auto& map : *maps) {
        std::vector<std::uint32_t> pixels;
        // Packs an opaque pixel: texel values 16, 32, 48 give 0xFF102030.
        for (const auto& t : map.texels) pixels.push_back(0xFF000000u | t[0] << 16 | t[1] << 8 | t[2]);
        const auto bytes = gfx::Image::fromPixels(256, 1, std::move(pixels))->pngData();
        const std::string path = ns::appendPathComponent(argv[2], map.name);
        const std::string_view encoded(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // A map whose bytes have not changed is left alone, so its file keeps its modification
        // time.
        if (const auto old = ns::readFile(path); old && *old == encoded) continue;
        if (!ns::writeFileAtomically(path, encoded, 0644)) {
            std::cerr << "hf_make_curve_maps: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
