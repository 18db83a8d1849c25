#pragma once

#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class Control;
}

// The photo editor's resources: the folder "JQDImageEditorRes.bundle" among the application's resources, with
// the screens' interface files and the editor's pictures.
namespace EditorInterface {

std::string resourceFolder();
// The picture of that file in the editor's folder (the folder and the name joined by a slash); null when none.
gfx::Image::Ptr imageNamed(const std::string& fileName);
// The interface file a screen of the class loads: "CLASS_35" on a screen 480 points high, else "CLASS".
std::string interfaceFileName(const std::string& className);

// What a screen hands the loader: its image-view outlets by name, and its button actions by selector.
struct Connections {
    std::map<std::string, std::shared_ptr<ui::ImageView>*> outlets;
    std::map<std::string, std::function<void(ui::Control&)>> actions;
    std::weak_ptr<const void> owner;
};

// Builds the view of the interface file (JSON: a background colour and a list of image views and buttons with
// frames; an image view may be an outlet, a button names its action) and connects it. A missing or unreadable
// file is logged and gives a plain view; outlets the file does not fill get an empty image view of their own.
ui::View::Ptr load(const std::string& fileName, const Connections& connections);

}  // namespace EditorInterface
