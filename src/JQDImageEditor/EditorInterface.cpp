#include "JQDImageEditor/EditorInterface.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Value.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace EditorInterface {
namespace {

std::optional<gfx::Rect> frameOf(const ns::Value& item) {
    const ns::Value& f = item["frame"];
    if (!f[std::size_t{3}].isNumber()) return std::nullopt;
    return gfx::Rect(f[std::size_t{0}].doubleValue(), f[std::size_t{1}].doubleValue(), f[std::size_t{2}].doubleValue(),
                     f[std::size_t{3}].doubleValue());
}

ui::View::Ptr buttonOf(const ns::Value& item, const gfx::Rect& frame, const Connections& connections) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(item["title"].stringValue());
    button->setTitleColor(gfx::Color::white());
    button->setTitleColor(gfx::Color::gray(), ui::ControlStateHighlighted);
    button->titleLabel().setFont(gfx::Font::systemFontOfSize(15));
    button->setBackgroundColor(gfx::Color::fromHex(item["color"].stringValue()).value_or(gfx::Color::clear()));
    button->layer().setCornerRadius(4);
    const auto action = connections.actions.find(item["action"].stringValue());
    if (action != connections.actions.end()) button->addTarget(action->second, ui::ControlEventTouchUpInside, connections.owner);
    return button;
}

}  // namespace

std::string resourceFolder() { return ns::appendPathComponent(ns::resourcesFolder(), "JQDImageEditorRes.bundle"); }

gfx::Image::Ptr imageNamed(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    return gfx::imageWithContentsOfFile(resourceFolder() + "/" + fileName);
}

std::string interfaceFileName(const std::string& className) {
    const bool small = std::trunc(ui::Screen::main().bounds().height()) == 480;
    return small ? className + "_35" : className;
}

ui::View::Ptr load(const std::string& fileName, const Connections& connections) {
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setBackgroundColor(gfx::Color::black());
    const std::string path = ns::appendPathComponent(resourceFolder(), fileName + ".json");
    const auto text = ns::readFile(path);
    std::string error = "it cannot be read";
    const auto layout = text ? ns::parseJson(*text, &error) : std::nullopt;
    if (!layout || !layout->isDictionary()) {
        ns::log::error("The interface file {} is not usable: {}", fileName, error);
    } else {
        if (const auto colour = gfx::Color::fromHex((*layout)["background"].stringValue())) root->setBackgroundColor(*colour);
        const ns::Value& views = (*layout)["views"];
        for (std::size_t i = 0; i < views.size(); ++i) {
            const ns::Value& item = views[i];
            const auto frame = frameOf(item);
            if (!frame) continue;
            const std::string kind = item["kind"].stringValue();
            if (kind == "button") {
                root->addSubview(buttonOf(item, *frame, connections));
            } else if (kind == "image") {
                auto imageView = std::make_shared<ui::ImageView>(*frame);
                imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
                if (const auto fill = gfx::Color::fromHex(item["color"].stringValue())) imageView->setBackgroundColor(*fill);
                const auto outlet = connections.outlets.find(item["outlet"].stringValue());
                if (outlet != connections.outlets.end()) *outlet->second = imageView;
                root->addSubview(imageView);
            }
        }
    }
    for (const auto& [name, outlet] : connections.outlets)
        if (!*outlet) *outlet = std::make_shared<ui::ImageView>();
    return root;
}

}  // namespace EditorInterface
