/*
 * Links a screen to its surroundings: up to the editor, which is null when the parent is missing
 * or of another type, and down to the views of its interface file.
 */
#include "JQDImageEditor/PhotoEditorChild.h"

#include "JQDImageEditor/EditorInterface.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"

PhotoEditorRootViewController* PhotoEditorChild::editor() const {
    return dynamic_cast<PhotoEditorRootViewController*>(parentViewController());
}

void PhotoEditorChild::loadInterface(const std::string& className,
                                     std::map<std::string, std::function<void(ui::Control&)>> actions,
                                     std::map<std::string, std::shared_ptr<ui::ImageView>*> moreOutlets) {
    EditorInterface::Connections connections;
    connections.outlets = std::move(moreOutlets);
    // Set after the caller's outlets are taken, so an entry of theirs under this name is replaced.
    connections.outlets["imageView"] = &imageView_;
    connections.actions = std::move(actions);
    connections.owner = weak_from_this();
    setView(EditorInterface::load(EditorInterface::interfaceFileName(className), connections));
}
