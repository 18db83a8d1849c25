#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/MyTextView.h"
#include "Share_View/HeadImage.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "graphics/NamedImages.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

gfx::Font helvetica(double size) { return gfx::Font::fontWithName_size("Helvetica", size); }

int bottomOf(const ui::View& view) { return static_cast<int>(view.frame().maxY()); }

}  // namespace

std::shared_ptr<ui::Button> CustomTableCellView::pictureButton(const gfx::Rect& frame, const std::string& address,
                                                               const std::shared_ptr<PictureRowTarget>& target,
                                                               unsigned events) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setBackgroundColor(gfx::Color::clear());
    button->titleLabel().setText(address);
    button->titleLabel().setHidden(true);
    wire(*button, target, &PictureRowTarget::showImage, events);
    return button;
}

void CustomTableCellView::addPicture(ui::View& parent, const gfx::Rect& frame, const Status& status,
                                     const gfx::Image::Ptr& placeholder,
                                     const std::shared_ptr<PictureRowTarget>& target, ui::ContentMode mode) {
    auto picture = pictureView(frame, status.thumbnail_pic.value_or(""), placeholder);
    picture->setContentMode(mode);
    parent.addSubview(picture);
    parent.addSubview(pictureButton(frame, status.original_pic.value_or(""), target, ui::ControlEventTouchDown));
}

std::shared_ptr<ui::ImageView> CustomTableCellView::repostBox(const gfx::Rect& frame, const ui::View::Ptr& text,
                                                              const Status& reposted, double pictureX,
                                                              bool showsPicture, const gfx::Image::Ptr& placeholder,
                                                              const std::shared_ptr<PictureRowTarget>& target,
                                                              ui::ContentMode mode) {
    auto box = std::make_shared<ui::ImageView>(gfx::Rect{frame.x(), frame.y(), frame.width(), 10});
    box->setImage(OVerallimage::sharedOVerallimage().capReply_BgImage());
    box->setUserInteractionEnabled(true);
    box->addSubview(text);
    const int textBottom = static_cast<int>(20 + text->frame().height());
    int height = textBottom + 10;
    if (reposted.thumbnail_pic && showsPicture) {
        addPicture(*box, {pictureX, textBottom + 10.0, 80, 80}, reposted, placeholder, target, mode);
        height = textBottom + 100;
    }
    box->setFrame({frame.x(), frame.y(), frame.width(), static_cast<double>(height)});
    return box;
}

void CustomTableCellView::addCountCluster(ui::View& container, const Status& status, double right, double y,
                                          const std::shared_ptr<StatusRowTarget>& target, int index) {
    const std::string reposts = std::to_string(status.fcount), comments = std::to_string(status.mcount);
    const double repostsWidth = 10.0 * static_cast<double>(reposts.size());
    const double commentsWidth = 10.0 * static_cast<double>(comments.size());
    const double commentsX = right - commentsWidth, commentIconX = commentsX - 20;
    const double repostsX = commentIconX - repostsWidth, repostIconX = repostsX - 20;
    const auto& images = OVerallimage::sharedOVerallimage();

    auto forward = std::make_shared<ui::Button>(gfx::Rect{repostIconX, y, 16, 16});
    forward->setBackgroundImage(images.mwb_home_broadcastButton(), ui::ControlStateNormal);
    forward->setTag(index);
    wire(*forward, target, &StatusRowTarget::ForwardButtonClick, ui::ControlEventTouchDown);
    container.addSubview(forward);
    container.addSubview(label({repostsX, y, repostsWidth, 14}, reposts, gfx::Font::systemFontOfSize(10)));
    auto comment = std::make_shared<ui::Button>(gfx::Rect{commentIconX, y, 16, 16});
    comment->setBackgroundImage(images.mwb_home_commentButton(), ui::ControlStateNormal);
    container.addSubview(comment);
    container.addSubview(label({commentsX, y, commentsWidth, 14}, comments, gfx::Font::systemFontOfSize(10)));
}

int CustomTableCellView::addPictureOrRepost(ui::View& container, const Status& status, int textBottom,
                                            bool repostUnderUnloadedPicture, const gfx::Image::Ptr& logImage,
                                            const std::shared_ptr<StatusRowTarget>& target) {
    const auto session = OverallData::sharedOverallData();
    const bool pictures = session->bCheckloadPic();
    if (status.thumbnail_pic && pictures) {
        addPicture(container, {20, textBottom + 10.0, 80, 80}, status, logImage, target, ui::ContentMode::ScaleAspectFit);
        return textBottom + 100;
    }
    const auto& reposted = status.retweeted_status;
    if (!reposted || (status.thumbnail_pic && !repostUnderUnloadedPicture)) return textBottom + 10;
    auto box = repostBox({0, static_cast<double>(textBottom), 250, 0},
                         fittedText(authorAndText(*reposted, ":"), helvetica(session->nFontSize() - 1), {10, 20}, 230,
                                    GlobalMethods::contentColor()),
                         *reposted, 30, pictures, logImage, target, ui::ContentMode::ScaleAspectFit);
    container.addSubview(box);
    return textBottom + static_cast<int>(box->frame().height()) + 10;
}

std::string CustomTableCellView::sourceText(const Status& status) {
    return status.source ? "来自 " + sourceName(*status.source) : std::string();
}

void CustomTableCellView::setweiboHomeListNewCell_LogImage_target_Index(const Status& status,
                                                                        const gfx::Image::Ptr& logImage,
                                                                        const std::shared_ptr<StatusRowTarget>& target,
                                                                        int index) {
    clearContentView();
    const int size = OverallData::sharedOverallData()->nFontSize();
    auto container = std::make_shared<ui::View>(gfx::Rect{60, 0, 250, 10});
    contentView().addSubview(container);

    auto avatar = std::make_shared<HeadImage>(gfx::Rect{10, 10, 40, 40});
    const std::string avatarUrl = status.user ? status.user->profile_image_url.value_or("") : "";
    if (isPictureAddress(avatarUrl))
        avatar->downloadWithURL_placeholderImage(avatarUrl, logImage);
    else
        avatar->setImage(logImage);
    contentView().addSubview(avatar);
    if (status.user && status.user->verified) {
        auto mark = std::make_shared<ui::ImageView>(gfx::Rect{42, 41, 15, 15});
        mark->setImage(gfx::imageNamed("mwb_isvip.png"));
        contentView().addSubview(mark);
    }

    auto name = label({0, 9, 140, size + 4.0}, status.user ? status.user->screen_name.value_or("") : "",
                      gfx::Font::systemFontOfSize(size));
    name->setTextColor(GlobalMethods::usernameColor());
    container->addSubview(name);
    container->addSubview(label({183, 9, 120, 14}, timeFormatConversion(status.created_at.value_or("")),
                                gfx::Font::systemFontOfSize(10)));
    auto indicator = std::make_shared<ui::ImageView>(gfx::Rect{163, 11, 15, 11});
    const auto& reposted = status.retweeted_status;
    if (status.thumbnail_pic || (reposted && reposted->thumbnail_pic))
        indicator->setImage(OVerallimage::sharedOVerallimage().mwb_home_showImage());
    container->addSubview(indicator);

    auto text = fittedText(status.text.value_or(""), helvetica(size), {0, 35}, 250, GlobalMethods::contentColor());
    container->addSubview(text);
    const int y = addPictureOrRepost(*container, status, bottomOf(*text), false, logImage, target);

    container->addSubview(label({0, y - 5.0, 150, 14}, sourceText(status), gfx::Font::systemFontOfSize(10)));
    addCountCluster(*container, status, 250, y - 5.0, target, index);
    container->setFrame({60, 0, 250, y + 26.0});
}

void CustomTableCellView::setweiboHomeListCell_LogImage_target(const Status& status, const gfx::Image::Ptr& logImage,
                                                               const std::shared_ptr<StatusRowTarget>& target) {
    clearContentView();
    const int size = OverallData::sharedOverallData()->nFontSize();
    auto container = std::make_shared<ui::View>(gfx::Rect{60, 0, 250, 10});
    contentView().addSubview(container);
    contentView().addSubview(pictureView({10, 10, 40, 40},
                                         status.user ? status.user->profile_image_url.value_or("") : "", logImage));

    auto text = fittedText(authorAndText(status, ": "), helvetica(size), {0, 10}, 250, GlobalMethods::contentColor());
    container->addSubview(text);
    const int y = addPictureOrRepost(*container, status, bottomOf(*text), true, logImage, target);

    container->addSubview(label({5, static_cast<double>(y), 140, 14},
                                timeFormatConversion(status.created_at.value_or("")), gfx::Font::systemFontOfSize(10)));
    container->addSubview(label({96, static_cast<double>(y), 150, 14}, sourceText(status),
                                gfx::Font::systemFontOfSize(10), gfx::TextAlignment::Right));
    container->setFrame({60, 0, 250, y + 24.0});
}

void CustomTableCellView::setStatusListCell_LogImage_target(const Status& status, const gfx::Image::Ptr& logImage,
                                                            const std::shared_ptr<StatusRowTarget>& target) {
    clearContentView();
    const int size = OverallData::sharedOverallData()->nFontSize();
    auto container = std::make_shared<ui::View>(gfx::Rect{10, 0, 250, 10});
    contentView().addSubview(container);
    auto text = fittedText(authorAndText(status, ": "), gfx::Font::systemFontOfSize(size), {0, 10}, 250);
    container->addSubview(text);
    const int textBottom = bottomOf(*text);
    int y = textBottom + 10;
    if (status.thumbnail_pic) {
        addPicture(*container, {20, textBottom + 10.0, 80, 80}, status, logImage, target, ui::ContentMode::ScaleToFill);
        y = textBottom + 100;
    } else if (const auto& reposted = status.retweeted_status) {
        auto box = repostBox({0, static_cast<double>(textBottom), 250, 0},
                             fittedText(authorAndText(*reposted, ":"), gfx::Font::systemFontOfSize(size - 1),
                                        {10, 20}, 230),
                             *reposted, 30, true, logImage, target, ui::ContentMode::ScaleToFill);
        container->addSubview(box);
        y = textBottom + static_cast<int>(box->frame().height()) + 10;
    }
    container->addSubview(label({5, static_cast<double>(y), 140, 14},
                                timeFormatConversion(status.created_at.value_or("")), gfx::Font::systemFontOfSize(10)));
    container->addSubview(label({150, static_cast<double>(y), 150, 14}, sourceText(status),
                                gfx::Font::systemFontOfSize(10)));
    container->setFrame({10, 0, 250, y + 24.0});
}

void CustomTableCellView::setWeiboCommentListCell_CommentName_CommentDate(const std::string& text,
                                                                         const std::string& name,
                                                                         const std::string& createdAt) {
    clearContentView();
    auto container = std::make_shared<ui::View>(gfx::Rect{10, 0, 300, 10});
    auto date = label({200, 10, 100, 14}, timeFormatConversion(createdAt), gfx::Font::systemFontOfSize(10),
                      gfx::TextAlignment::Right);
    date->setTextColor(gfx::Color::gray());
    container->addSubview(date);
    container->addSubview(label({0, 10, 150, 19}, name, gfx::Font::boldSystemFontOfSize(15)));
    auto comment = fittedText(text, gfx::Font::systemFontOfSize(15), {0, 39}, 300);
    container->addSubview(comment);
    container->setFrame({10, 0, 300, bottomOf(*comment) + 10.0});
    contentView().addSubview(container);
}
