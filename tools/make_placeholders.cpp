// Draws a placeholder for every picture the application names: a tinted tile, icons with a short label.
// Usage: hf_make_placeholders LIST OUTPUT_FOLDER
// LIST holds one file name per line; "folder/name.png" lines go into that subfolder.
#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "graphics/Context.h"
#include "graphics/Font.h"
#include "graphics/Text.h"

#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace {

gfx::Size tileSize(const std::string& name) {
    // Full-screen backgrounds and welcome pages; everything else is an icon-sized tile.
    for (const char* big : {"wellcome", "beijing", "backgroud", "Default"})
        if (name.find(big) != std::string::npos) return {320, 480};
    for (const char* wide : {"back", "Cell", "cell", "pop", "Mainbtn", "line", "top"})
        if (name.find(wide) != std::string::npos) return {80, 44};
    return {48, 48};
}

gfx::Color tint(const std::string& name, bool night) {
    const std::size_t h = std::hash<std::string>{}(name);
    const double r = 0.35 + 0.5 * double(h & 0xff) / 255, g = 0.35 + 0.5 * double((h >> 8) & 0xff) / 255,
                 b = 0.35 + 0.5 * double((h >> 16) & 0xff) / 255;
    return night ? gfx::Color::rgb(r * 0.35, g * 0.35, b * 0.45) : gfx::Color::rgb(r, g, b);
}

bool drawPlaceholder(const std::string& relative, const std::string& outFolder) {
    const std::string file = ns::lastPathComponent(relative);
    const std::string stem = file.substr(0, file.rfind('.'));
    const bool night = relative.rfind("ThemeNight/", 0) == 0;
    const gfx::Size size = tileSize(file);
    gfx::Context context(size, 1);
    context.setFillColor(tint(stem, night));
    context.fillRect({0, 0, size.width, size.height});
    context.setStrokeColor(gfx::Color::white(night ? 0.6 : 0.2, 0.6));
    context.setLineWidth(1);
    context.strokeRect({0.5, 0.5, size.width - 1, size.height - 1});
    // Backgrounds and bars are stretched by the screens; a label on them would smear, so only tiles carry one.
    if (size == gfx::Size{48, 48}) {
        const std::string label = stem.size() > 14 ? stem.substr(0, 14) : stem;
        gfx::drawText(context, label, gfx::Rect(2, 2, size.width - 4, size.height - 4), gfx::Font::systemFontOfSize(8),
                      night ? gfx::Color::white(0.9) : gfx::Color::white(0.1), gfx::LineBreakMode::CharacterWrap);
    }
    const std::string path = ns::appendPathComponent(outFolder, relative);
    ns::createFolder(ns::deleteLastPathComponent(path));
    const bool jpeg = file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
    auto image = context.image();
    if (!jpeg) return context.writePng(path);
    const auto bytes = image->jpegData(0.8);
    return ns::writeFileAtomically(path, std::span<const std::uint8_t>(bytes), 0644);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hf_make_placeholders LIST OUTPUT_FOLDER\n";
        return 2;
    }
    // The labels are drawn with the fonts of the bundle being assembled, where resources/ is already copied.
    ns::Configuration configuration;
    configuration.name = "hf_make_placeholders";
    configuration.resourcesFolder = argv[2];
    ns::configure(configuration);
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "hf_make_placeholders: cannot read " << argv[1] << "\n";
        return 1;
    }
    int failures = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (!drawPlaceholder(line, argv[2])) {
            std::cerr << "hf_make_placeholders: could not write " << line << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
