#pragma once

#include "graphics/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

#include <functional>
#include <map>
#include <string>

class PhotoEditorRootViewController;

// A screen of the photo editor: it starts from the picture it was last given and reaches the editor as its
// parent. Confirming an edit pushes the result onto the editor's history and returns to the main screen.
class PhotoEditorChild : public ui::ViewController {
public:
    // The screen takes the picture as its new starting point, dropping what the user had done on it.
    virtual void updateImage(const gfx::Image::Ptr& image) = 0;
    const gfx::Image::Ptr& rawImage() const { return rawImage_; }
    const std::shared_ptr<ui::ImageView>& imageView() { return (void)view(), imageView_; }

protected:
    explicit PhotoEditorChild(gfx::Image::Ptr image) : rawImage_(std::move(image)) {}
    PhotoEditorRootViewController* editor() const;
    // Loads the screen's interface file with its image view and the given actions.
    void loadInterface(const std::string& className, std::map<std::string, std::function<void(ui::Control&)>> actions,
                       std::map<std::string, std::shared_ptr<ui::ImageView>*> moreOutlets = {});

    gfx::Image::Ptr rawImage_;
    std::shared_ptr<ui::ImageView> imageView_;
};
