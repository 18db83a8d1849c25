/*
 * Builds two rows for a status, the head of the detail screen and an entry in a topic list. Both
 * work downwards: rich text is measured first, and its bottom edge places the picture or repost
 * box, then the source and counts, and finally the container's height. Frames therefore start with
 * a provisional height and are corrected once their content is known, so the order of steps
 * matters. The detail row downloads the original picture, which arrives later through
 * dataDownloadDidFinish, while the topic row shows thumbnails.
 */
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OVerallimage.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/JSTwitterCoreTextView.h"
#include "Share_View/TextMeasurer.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "graphics/NamedImages.h"
#include "kits/AnimatedImageView.h"
#include "services/DataCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// Makes a text view whose height follows from its text. The height in frame is ignored, so callers
// pass 0 and read the real one from the returned view's frame.
std::shared_ptr<JSTwitterCoreTextView> CustomTableCellView::richText(const gfx::Rect& frame, const std::string& text,
                                                                     double fontSize, const gfx::Color& highlight,
                                                                     const std::shared_ptr<JSCoreTextViewDelegate>& delegate,
                                                                     double paddingLeft, const std::string& keyWord) {
    auto view = std::make_shared<JSTwitterCoreTextView>(frame);
    view->setDelegate(delegate);
    view->setKeyWord(keyWord);
    view->setText(text);
    view->setFontName("Helvetica");
    view->setFontSize(fontSize);
    view->setTextColor(GlobalMethods::contentColor());
    view->setHighlightColor(highlight);
    view->setBackgroundColor(gfx::Color::clear());
    view->setPaddingTop(0);
    view->setPaddingLeft(paddingLeft);
    // The measurement has to use the same font, size and padding as the view, or the text would be
    // cut off or leave a gap. A width of 250 with a padding of 10 is measured at 230.
    const double height = TextMeasurer::current().richTextHeight(text, "Helvetica", fontSize,
                                                                 frame.width() - 2 * paddingLeft);
    view->setFrame({frame.x(), frame.y(), frame.width(), height});
    return view;
}

// Places the cell's single gifImageView in parent and asks for the data with the cell as delegate.
// gifImageView must exist already, as it is used without a check.
void CustomTableCellView::showDownloadedPicture(ui::View& parent, const gfx::Rect& frame,
                                                const std::string& address) {
    gifImageView->setFrame(frame);
    parent.addSubview(gifImageView);
    kit::DataCache::shared().requestURL(address, sharedAs<kit::DataCacheDelegate>());
}

void CustomTableCellView::dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>& data,
                                                bool) {
    // gifImageView is null until the detail layout has run once on this cell, hence the check.
    if (gifImageView) gifImageView->loadData(data);
}

// Shows author, text and either the status's own picture or the repost, then the footer. A missing
// author is allowed and leaves the name, location and avatar address empty.
void CustomTableCellView::setweiboHomeDetailCell_LogImage_target_Index(
    const Status& status, const gfx::Image::Ptr& logImage, const std::shared_ptr<StatusDetailRowTarget>& target,
    int index) {
    clearContentView();
    // Created once and kept for later calls; it must be set before the picture branches, because
    // showDownloadedPicture dereferences it.
    if (!gifImageView) gifImageView = std::make_shared<kit::AnimatedImageView>(logImage);
    const bool pictures = OverallData::sharedOverallData()->bCheckloadPic();
    const auto& images = OVerallimage::sharedOVerallimage();
    // The height of 10 is provisional; the last line of this method sets the real one when y is
    // final.
    auto container = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 10});
    container->setBackgroundColor(GlobalMethods::backgroundColor());
    contentView().addSubview(container);

    auto header = std::make_shared<ui::Button>(gfx::Rect{0, 0, 320, 60});
    header->setBackgroundColor(GlobalMethods::backgroundColor());
    // Without a target the header is still drawn but has no action. The handler holds the target
    // weakly, so a tap after it is gone is ignored.
    if (target) {
        const std::weak_ptr<StatusDetailRowTarget> told = target;
        header->addTarget(
            [told](ui::Control&) {
                if (auto screen = told.lock()) screen->detailPerButtonClick();
            },
            ui::ControlEventTouchUpInside, target);
    }
    auto arrow = std::make_shared<ui::ImageView>(gfx::Rect{300, 24, 8, 12});
    arrow->setImage(gfx::imageNamed("topic_tail.png"));
    header->addSubview(arrow);
    container->addSubview(header);

    const auto& author = status.user;
    auto avatar = pictureView({20, 5, 50, 50}, author ? author->profile_image_url.value_or("") : "",
                              images.broad_LogImage());
    avatar->layer().setCornerRadius(5);
    avatar->layer().setMasksToBounds(true);
    container->addSubview(avatar);
    if (author && author->verified) {
        auto mark = std::make_shared<ui::ImageView>(gfx::Rect{62, 41, 17, 17});
        mark->setImage(gfx::imageNamed("mwb_isvip.png"));
        container->addSubview(mark);
    }
    auto name = label({86, 10, 214, 20}, author ? author->screen_name.value_or("") : "", gfx::Font::systemFontOfSize(17));
    name->setTextColor(GlobalMethods::usernameColor());
    container->addSubview(name);
    std::string location = author ? author->location.value_or("") : "";
    // The text means "unknown"; it is blanked so that the line stays empty instead of showing a
    // location nobody gave.
    if (location == "未知") location.clear();
    container->addSubview(label({86, 30, 214, 20}, location, gfx::Font::systemFontOfSize(14)));
    auto separator = std::make_shared<ui::View>(gfx::Rect{5, 60, 310, 1});
    separator->setBackgroundColor(GlobalMethods::separatorColor());
    container->addSubview(separator);

    const gfx::Color plate = gfx::Color::rgb(0.8, 0.8, 0.8);
    auto text = richText({15, 72, 290, 0}, status.text.value_or(""), 16, plate, target, 0, "");
    text->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    container->addSubview(text);
    // The cast drops the fraction, so the layout below runs on whole numbers: text 40.7 high from
    // y 72 ends at 112, and y becomes 122.
    const int textBottom = static_cast<int>(text->frame().maxY());
    int y = textBottom + 10;
    // The status's own picture takes precedence: when it has one, the repost box is not built.
    // With neither, y stays 10 below the text.
    if (status.thumbnail_pic) {
        const gfx::Rect shown{105, textBottom + 10.0, 80, 80};
        auto still = std::make_shared<ui::ImageView>(gfx::Rect{75, textBottom + 10.0, 80, 80});
        still->setContentMode(ui::ContentMode::ScaleAspectFit);
        const std::string original = status.original_pic.value_or("");
        // The original is fetched only if picture loading is on and the address passes the check;
        // otherwise the logo stands in its place.
        if (pictures && isPictureAddress(original))
            showDownloadedPicture(*container, shown, original);
        else
            still->setImage(logImage);
        container->addSubview(pictureButton(shown, original, target, ui::ControlEventTouchDown));
        container->addSubview(still);
        // This is a gap of 10, the picture's 80 and another 10. With textBottom at 112 the picture
        // covers 122 to 202 and the footer starts at 212.
        y = textBottom + 100;
    } else if (const auto& reposted = status.retweeted_status) {
        // Another provisional height: the box is given its frame after the repost's text and
        // picture have been measured.
        auto box = std::make_shared<ui::ImageView>(gfx::Rect{15, textBottom + 10.0, 290, 10});
        box->setImage(images.capReply_BgImage());
        // Image views ignore touches by default, which would also cut off the text and the picture
        // button inside the box.
        box->setUserInteractionEnabled(true);
        auto repostText = richText({15, 20, 270, 0}, authorAndText(*reposted, ":"), 16, plate, target, 0, "");
        repostText->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        box->addSubview(repostText);
        // Measured from the top of the box, not of the container. Text 50.6 high gives 70, so the
        // box is 80 high, or 170 with a picture.
        const int repostBottom = static_cast<int>(20 + repostText->frame().height());
        int boxHeight = repostBottom + 10;
        if (reposted->thumbnail_pic) {
            const gfx::Rect shown{95, repostBottom + 10.0, 80, 80};
            const std::string original = reposted->original_pic.value_or("");
            if (pictures && isPictureAddress(original)) {
                showDownloadedPicture(*box, shown, original);
            } else {
                auto still = std::make_shared<ui::ImageView>(gfx::Rect{45, repostBottom + 10.0, 80, 80});
                still->setContentMode(ui::ContentMode::ScaleAspectFit);
                still->setImage(logImage);
                box->addSubview(still);
            }
            box->addSubview(pictureButton(shown, original, target, ui::ControlEventTouchDown));
            boxHeight = repostBottom + 100;
        }
        box->setFrame({15, textBottom + 10.0, 290, static_cast<double>(boxHeight)});
        container->addSubview(box);
        // Adds the gap above the box, the box and the gap below it: 112 + 10 + 170 + 10 puts the
        // footer at 302.
        y = textBottom + 10 + boxHeight + 10;
    }

    container->addSubview(label({20, static_cast<double>(y), 150, 14}, sourceText(status), gfx::Font::systemFontOfSize(10)));
    addCountCluster(*container, status, 310, y - 5.0, target, index);
    // The source label takes 14 of these 26, which leaves 12 free beneath it.
    container->setFrame({0, 0, 320, y + 26.0});
}

// A compact row with the avatar on the left and everything else in a container 250 wide. The font
// size comes from the session, and keyWord is handed to both text views.
void CustomTableCellView::setTopicListNewCell_LogImage_target_Index_KeyWord(const Status& status,
                                                                            const gfx::Image::Ptr& logImage,
                                                                            const std::shared_ptr<TopicRowTarget>& target,
                                                                            int index, const std::string& keyWord) {
    clearContentView();
    const auto session = OverallData::sharedOverallData();
    const int size = session->nFontSize();
    const bool pictures = session->bCheckloadPic();
    const auto& images = OVerallimage::sharedOVerallimage();
    const auto& author = status.user;
    auto avatar = pictureView({10, 10, 40, 40}, author ? author->profile_image_url.value_or("") : "", logImage);
    avatar->layer().setCornerRadius(5);
    avatar->layer().setMasksToBounds(true);
    contentView().addSubview(avatar);

    auto container = std::make_shared<ui::View>(gfx::Rect{60, 0, 250, 10});
    auto name = label({0, 9, 140, size + 4.0}, author ? author->screen_name.value_or("") : "",
                      gfx::Font::systemFontOfSize(size));
    name->setTextColor(GlobalMethods::usernameColor());
    container->addSubview(name);
    container->addSubview(label({183, 9, 120, 14}, timeFormatConversion(status.created_at.value_or("")),
                                gfx::Font::systemFontOfSize(10)));
    auto mark = std::make_shared<ui::ImageView>(gfx::Rect{163, 11, 15, 11});
    const auto& reposted = status.retweeted_status;
    // This does not depend on the picture setting, so with loading off the icon is the row's only
    // sign that the status or its repost has a picture. Without one the view stays empty.
    if (status.thumbnail_pic || (reposted && reposted->thumbnail_pic)) mark->setImage(images.mwb_home_showImage());
    container->addSubview(mark);

    const gfx::Color plate = gfx::Color::rgb(0.8, 0.8, 0.8);
    auto text = richText({0, 35, 250, 0}, status.text.value_or(""), size, plate, target, 10, keyWord);
    // The text takes no touches itself, so a tap on it falls through to what lies beneath.
    text->setUserInteractionEnabled(false);
    text->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    container->addSubview(text);
    const int textBottom = static_cast<int>(35 + text->frame().height());
    int y = textBottom;
    if (status.thumbnail_pic) {
        // With pictures off, y stays at the text's bottom and no space is kept for the thumbnail.
        // When shown, the row loads the thumbnail but gives the button the original's address.
        if (pictures) {
            const gfx::Rect frame{20, textBottom + 10.0, 80, 80};
            container->addSubview(pictureButton(frame, status.original_pic.value_or(""), target, ui::ControlEventTouchDown));
            container->addSubview(pictureView(frame, *status.thumbnail_pic, logImage));
            y = textBottom + 10 + 80;
        }
    } else if (reposted) {
        auto box = std::make_shared<ui::ImageView>(gfx::Rect{0, static_cast<double>(textBottom), 250, 10});
        box->setImage(images.capReply_BgImage());
        box->setUserInteractionEnabled(true);
        // The repost is set one size smaller than the status. With a padding of 10 on both sides,
        // its 230 wide view wraps at 210.
        auto repostText = richText({10, 20, 230, 0}, authorAndText(*reposted, ":"), size - 1, plate, target, 10, keyWord);
        repostText->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        box->addSubview(repostText);
        // The sum is 20 above the text, its height and 20 below, and doubles as the picture's top.
        // Text 50.6 high gives 90, the picture ends at 170 and the box at 180; without a picture
        // the box ends at 100.
        int boxHeight = static_cast<int>(20 + (repostText->frame().height() + 20));
        if (reposted->thumbnail_pic && pictures) {
            const gfx::Rect frame{30, static_cast<double>(boxHeight), 80, 80};
            box->addSubview(pictureButton(frame, reposted->original_pic.value_or(""), target, ui::ControlEventTouchDown));
            box->addSubview(pictureView(frame, *reposted->thumbnail_pic, logImage));
            boxHeight += 80;
        }
        boxHeight += 10;
        box->setFrame({0, static_cast<double>(textBottom), 250, static_cast<double>(boxHeight)});
        container->addSubview(box);
        y = textBottom + boxHeight;
    }
    y += 10;
    container->addSubview(label({0, y - 5.0, 150, 14}, sourceText(status), gfx::Font::systemFontOfSize(10)));
    addCountCluster(*container, status, 250, y - 5.0, target, index);
    // The footer starts 5 above y and the row ends 26 below it. For plain text ending at 100, y is
    // 110, the source label covers 105 to 119 and the container is 136 high.
    container->setFrame({60, 0, 250, static_cast<int>(y + 16.0) + 10.0});
    contentView().addSubview(container);
}
