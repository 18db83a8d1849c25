// Draws every picture of the bundle from the picture table, once at one and once at two pixels per point
// ("NAME@2x.png"), as a phone application's bundle carries them.
// Usage: hf_make_pictures TABLE BUNDLE_FOLDER
// A "*/NAME" line is drawn into the bundle's own folder with the normal palette and into every theme folder that
// the bundle's NightThemeConfig.plist names, with that theme's palette. Any picture that cannot be drawn fails
// the run, naming its line.
#include "PicturePainter.h"
#include "PictureTable.h"

#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Target {
    std::string path;  // in the bundle, without the "@2x"
    const pictures::Palette* palette;
};

// Writes the picture unless the file already holds exactly these bytes: a build that changed a few lines of the
// table rewrites only their files.
bool writePicture(const gfx::Image& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = path.ends_with(".jpg") ? image.jpegData(0.9) : image.pngData();
    const std::string_view encoded(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const auto old = ns::readFile(path); old && *old == encoded) return true;
    ns::createFolder(ns::deleteLastPathComponent(path));
    return !bytes.empty() && ns::writeFileAtomically(path, encoded, 0644);
}

std::string doubled(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hf_make_pictures TABLE BUNDLE_FOLDER\n";
        return 2;
    }
    const std::string tablePath = argv[1], bundle = argv[2];
    // Labels are drawn with the fonts of the bundle being assembled, where resources/ is already copied.
    ns::Configuration configuration;
    configuration.name = "hf_make_pictures";
    configuration.resourcesFolder = bundle;
    ns::configure(configuration);
    const auto text = ns::readFile(tablePath);
    std::string error;
    const auto table = text ? pictures::parsePictureTable(*text, &error) : std::nullopt;
    if (!table) {
        std::cerr << tablePath << ": " << (text ? error : "cannot be read") << "\n";
        return 1;
    }
    const auto themeList = ns::readFile(ns::appendPathComponent(bundle, "NightThemeConfig.plist"));
    const auto themes = themeList ? ns::parsePropertyList(*themeList) : std::nullopt;
    if (!themes || !themes->isDictionary()) {
        std::cerr << bundle << ": no theme list NightThemeConfig.plist\n";
        return 1;
    }

    // Each picture's files and the faults met while drawing them, in table order.
    struct Job {
        const pictures::PictureSpec* spec;
        std::vector<Target> targets;
        std::string faults;
    };
    std::vector<Job> jobs;
    for (const pictures::PictureSpec& spec : table->pictures) {
        Job& job = jobs.emplace_back(Job{&spec, {}, {}});
        job.targets.push_back({ns::appendPathComponent(bundle, spec.fileName()), &table->palettes.at("normal")});
        if (!spec.inEveryTheme()) continue;
        for (const auto& [theme, folder] : themes->members()) {
            const auto palette = table->palettes.find(theme);
            if (palette == table->palettes.end() || !folder.asString()) {
                job.faults += "no palette for the theme " + std::string(theme) + "\n";
                continue;
            }
            const std::string inFolder = ns::appendPathComponent(*folder.asString(), spec.fileName());
            job.targets.push_back({ns::appendPathComponent(bundle, inFolder), &palette->second});
        }
    }
    auto draw = [&](Job& job) {
        for (const Target& target : job.targets) {
            for (const double scale : {1.0, 2.0}) {
                std::string why;
                const auto image = pictures::paintPicture(*job.spec, *target.palette, scale, &why);
                const std::string path = scale == 1 ? target.path : doubled(target.path);
                if (!image || !writePicture(*image, path)) {
                    job.faults += (image ? "cannot write " + path : why) + "\n";
                    return;
                }
            }
        }
    };
    // Drawing and writing overlap on every core; the text engine takes its own lock.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (auto& worker : workers)
        worker = std::thread([&] {
            for (std::size_t i; (i = next++) < jobs.size();) draw(jobs[i]);
        });
    for (auto& worker : workers) worker.join();

    int failures = 0;
    for (const Job& job : jobs) {
        std::istringstream faults(job.faults);
        for (std::string fault; std::getline(faults, fault); ++failures)
            std::cerr << tablePath << ":" << job.spec->line << ": " << job.spec->name << ": " << fault << "\n";
    }
    return failures ? 1 : 0;
}
