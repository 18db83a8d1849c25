#include "Share_Logic/OVerallimage.h"
#include "Share_View/CustomTableCellView.h"
#include "graphics/NamedImages.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

gfx::Color patternOf(const gfx::Image::Ptr& image) {
    return image ? gfx::Color::patternImage(image) : gfx::Color::clear();
}

std::shared_ptr<ui::ImageView> imageAt(const gfx::Rect& frame, gfx::Image::Ptr image) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(std::move(image));
    return view;
}

}  // namespace

void CustomTableCellView::setweiboFriendsListCell_ContenText_ImageLog_nType(const std::string& avatarUrl,
                                                                            const std::string& name,
                                                                            const gfx::Image::Ptr& placeholder,
                                                                            int selected) {
    setweiboFriendsEditListCell_ContenText_ImageLog_nType_Row_Section_target(avatarUrl, name, placeholder, selected,
                                                                             0, 0, nullptr);
}

void CustomTableCellView::setweiboFriendsEditListCell_ContenText_ImageLog_nType_Row_Section_target(
    const std::string& avatarUrl, const std::string& name, const gfx::Image::Ptr& placeholder, int selected,
    int row, int section, const std::shared_ptr<FriendPickerRowTarget>& target) {
    clearContentView();
    const auto& images = OVerallimage::sharedOVerallimage();
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 59});
    auto selectedBackground = std::make_shared<ui::View>(frame());
    selectedBackground->setBackgroundColor(patternOf(images.mnu_cellbjdownImage()));
    setSelectedBackgroundView(selectedBackground);
    strip->addSubview(imageAt({5, 15, 25, 25}, selected ? images.mnu_selectImage() : images.mnu_unselectImage()));
    if (target) {
        auto edit = std::make_shared<ui::Button>(gfx::Rect{0, 0, 30, 59});
        edit->setBackgroundColor(gfx::Color::clear());
        edit->setTag(row);
        edit->titleLabel().setText(std::to_string(section));
        edit->titleLabel().setHidden(true);
        wire(*edit, target, &FriendPickerRowTarget::editButton, ui::ControlEventTouchDown);
        strip->addSubview(edit);
    }
    strip->addSubview(pictureView({54, 10, 40, 40}, avatarUrl, placeholder));
    strip->addSubview(label({100, 10, 150, 40}, name, gfx::Font::systemFontOfSize(17)));
    strip->setBackgroundColor(patternOf(images.mnu_cellbjupImage()));
    contentView().addSubview(strip);
}

std::string CustomTableCellView::downloadProgressText(const std::string& progress) {
    const std::size_t point = progress.find('.');
    if (point == std::string::npos) return progress + "%";
    return progress.substr(0, point + 3) + "%";
}

void CustomTableCellView::setDownLoadListCell_Count_nType_Row_bCheck_nLoadType_Taget(
    const std::string& name, const std::string& progress, int notFinished, int row, int paused, int started,
    const std::shared_ptr<DownloadRowTarget>& target) {
    clearContentView();
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::white(0.95));
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 50});
    strip->addSubview(label({20, 10, 100, 30}, name, gfx::Font::systemFontOfSize(16)));
    strip->addSubview(label({100, 10, 100, 30}, downloadProgressText(progress), gfx::Font::systemFontOfSize(16),
                            gfx::TextAlignment::Right));

    auto button = std::make_shared<ui::Button>(gfx::Rect{230, 5, 48, 34});
    button->setBackgroundColor(gfx::Color::clear());
    button->titleLabel().setFont(gfx::Font::systemFontOfSize(13));
    button->setTag(row);
    button->setBackgroundImage(gfx::imageNamed("downCancel.png"), ui::ControlStateNormal);
    std::string title = "暂停";
    void (DownloadRowTarget::*action)(ui::Button&) = &DownloadRowTarget::CancelButtonClick;
    if (notFinished == 0) {
        title = "更新", action = &DownloadRowTarget::LoadNewButtonClick;
    } else if (paused != 0) {
        title = "继续", action = &DownloadRowTarget::ContinueButtonClick;
    } else if (started == 0) {
        title = "开始", action = &DownloadRowTarget::ContinueButtonClick;
    }
    button->setTitle(title, ui::ControlStateNormal);
    wire(*button, target, action, ui::ControlEventTouchDown);
    strip->addSubview(button);
    contentView().addSubview(strip);
}

void CustomTableCellView::setTopicListCell_ImagBack(const std::string& topic, const gfx::Image::Ptr& background) {
    clearContentView();
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 45});
    strip->setBackgroundColor(patternOf(background));
    strip->addSubview(imageAt({10, 10, 25, 25}, OVerallimage::sharedOVerallimage().tp_headlogImage()));
    auto text = label({60, 0, 200, 45}, topic, gfx::Font::systemFontOfSize(17));
    text->setTextColor(gfx::Color::rgb255(117, 117, 117));
    strip->addSubview(text);
    contentView().addSubview(strip);
}

void CustomTableCellView::setSourcesListCell_nSourceType_nSelectType(const std::string& name, bool authorized,
                                                                     bool inUse) {
    clearContentView();
    const auto& images = OVerallimage::sharedOVerallimage();
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 55});
    strip->setBackgroundColor(patternOf(images.st_sourcebackImage()));
    strip->addSubview(imageAt({15, 22, 11, 11},
                              inUse ? images.st_sourceselect_yesImage() : images.st_sourceselect_noImage()));
    auto text = label({35, 5, 150, 45}, name, gfx::Font::systemFontOfSize(15));
    text->setTextColor(gfx::Color::rgb255(86, 86, 86));
    strip->addSubview(text);
    strip->addSubview(imageAt({260, 12, 48, 20}, authorized ? images.st_sourceaoutImage() : images.st_sourceaout_noImage()));
    contentView().addSubview(strip);
}

void CustomTableCellView::setNearByListCell_LogImage(const ns::Value& user, const gfx::Image::Ptr& placeholder) {
    showPicture(imageView(), user["head"].stringValue(), placeholder);
    textLabel().setText(user["name"].stringValue());
}
