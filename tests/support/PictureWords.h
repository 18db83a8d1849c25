#pragma once

// Checks that a labelled picture of the bundle says what its screen calls the control that shows it: a button
// whose picture (image or background) is drawn with a word by tools/pictures.txt must carry that word as its title
// or in a label of its own, when the screen gives it any text at all. The picture table itself, for tests that
// read what a picture is drawn with.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PictureTable.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/testing/Driver.h"

namespace hftest {

// The picture table of the source tree (empty when it cannot be read).
inline const pictures::PictureTable& pictureTable() {
    static const pictures::PictureTable table = [] {
        const char* root = std::getenv("HF_SOURCE_ROOT");
        std::ifstream in(std::filesystem::path(root ? root : ".") / "tools" / "pictures.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        return pictures::parsePictureTable(text.str(), &error).value_or(pictures::PictureTable{});
    }();
    return table;
}

// The word each labelled picture of the bundle carries (a button's or a tile's face), by its file name.
inline const std::map<std::string, std::string>& labelledPictureWords() {
    static const auto words = [] {
        std::map<std::string, std::string> out;
        for (const auto& spec : pictureTable().pictures)
            if ((spec.kind == "button" || spec.kind == "tile") && spec.subject != "-") out[spec.fileName()] = spec.subject;
        return out;
    }();
    return words;
}

// The same by the pictures the bundle gives now (a test's reset starts the bundle's cache anew).
inline std::map<const gfx::Image*, std::string> labelledPictures() {
    std::map<const gfx::Image*, std::string> out;
    for (const auto& [name, word] : labelledPictureWords())
        if (const auto image = gfx::imageNamed(name)) out[image.get()] = word;
    return out;
}

// "picture word ≠ screen's words" for every button under `root` whose labelled picture says another word than
// the texts the screen gives the button.
inline std::vector<std::string> picturesWithOtherWords(ui::View& root) {
    std::vector<std::string> out;
    const auto words = labelledPictures();
    for (auto* button : ui::testing::findAll<ui::Button>(root)) {
        std::vector<std::string> given;
        if (auto title = button->titleForState(ui::ControlStateNormal); title && !title->empty()) given.push_back(*title);
        for (auto* label : ui::testing::findAll<ui::Label>(*button))
            if (!label->text().empty()) given.push_back(label->text());
        if (given.empty()) continue;
        for (const auto& picture : {button->imageForState(ui::ControlStateNormal),
                                    button->backgroundImageForState(ui::ControlStateNormal)}) {
            if (!picture) continue;
            const auto word = words.find(picture.get());
            if (word == words.end()) continue;
            bool said = false;
            for (const auto& text : given) said = said || text == word->second;
            if (!said) out.push_back("picture \"" + word->second + "\" on a control the screen calls \"" + given[0] + "\"");
        }
    }
    return out;
}

}  // namespace hftest
