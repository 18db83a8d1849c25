#include <algorithm>

#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/MyTextView.h"
#include "Share_View/TextMeasurer.h"
#include "graphics/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void CustomTableCellView::setUnsendListCell(const ns::Value& draft) {
    clearContentView();
    const int fontSize = OverallData::sharedOverallData()->nFontSize();
    auto text = label({10, 10, 200, 20}, draft["content"].stringValue(), gfx::Font::systemFontOfSize(fontSize));
    text->setTextColor(GlobalMethods::contentColor());
    contentView().addSubview(text);
    auto saved = label({210, 10, 100, 20}, draft["savetime"].stringValue(), gfx::Font::systemFontOfSize(10),
                       gfx::TextAlignment::Right);
    saved->setTextColor(GlobalMethods::contentColor());
    contentView().addSubview(saved);
}

namespace {

// The status word's colour; another word keeps the label's own.
void colourStatus(ui::Label& status) {
    const std::string& word = status.text();
    if (word == "发送失败") status.setTextColor(gfx::Color::red());
    if (word == "发送成功") status.setTextColor(gfx::Color::rgb(0.2, 0.7, 0.4));
    if (word == "待发送") status.setTextColor(gfx::Color::rgb(0.03, 0.6, 0.9));
}

gfx::Font systemFont() { return gfx::Font::systemFontOfSize(OverallData::sharedOverallData()->nFontSize()); }

}  // namespace

std::shared_ptr<ui::Label> CustomTableCellView::statusWord(const std::string& status, const std::string& nickname,
                                                           double y, double width, gfx::Color startColour) {
    const double x =
        TextMeasurer::current().sizeOfText(nickname, gfx::Font::fontWithName_size("Arial", 14), {280, 100}).width + 10;
    const gfx::Font font = gfx::Font::fontWithName_size("Arial", 12);
    auto word = label({x, y, std::max(width, gfx::measureText(status, font).width),
                       OverallData::sharedOverallData()->nFontSize() + 4.0},
                      status, font);
    word->setTextColor(startColour);
    colourStatus(*word);
    return word;
}

void CustomTableCellView::addRecordMarker(ui::View& container, int y, const gfx::Image::Ptr& smallImage) {
    if (!smallImage) return;
    auto marker = std::make_shared<ui::ImageView>(gfx::Rect{5, y - 10.0, 12, 10});
    marker->setImage(smallImage);
    container.addSubview(marker);
}

void CustomTableCellView::setRecordlistWithPic_TimeDate_LogImage_Mode_Image(const std::string& text,
                                                                            const std::string& time,
                                                                            const gfx::Image::Ptr& smallImage,
                                                                            const std::string& status,
                                                                            const std::string& pictureAddress) {
    clearContentView();
    const auto session = OverallData::sharedOverallData();
    const ns::Value account = session->usedUserDic();
    const std::string nickname = account["nickname"].stringValue();
    auto container = std::make_shared<ui::View>(gfx::Rect{60, 0, 250, 0});
    contentView().addSubview(pictureView({10, 10, 40, 40}, account["head"].stringValue(), smallImage));
    auto body = fittedText(nickname + " \n" + text, systemFont(), {0, 10}, 250, GlobalMethods::contentColor());
    container->addSubview(body);
    const int y = static_cast<int>(10 + body->frame().height()) + 10;
    container->setFrame({60, 0, 250, static_cast<double>(y)});
    addRecordMarker(*container, y, smallImage);
    if (!pictureAddress.empty() && session->bCheckloadPic()) {
        auto picture = pictureView({0, static_cast<double>(y), 100, 100}, pictureAddress, smallImage);
        picture->setContentMode(ui::ContentMode::ScaleAspectFit);
        container->addSubview(picture);
    }
    auto when = label({140, 10, 160, 18}, time, gfx::Font::systemFontOfSize(10));
    when->setTextColor(GlobalMethods::contentColor());
    container->addSubview(when);
    container->addSubview(statusWord(status, nickname, 10, 45, GlobalMethods::usernameColor()));
    contentView().addSubview(container);
}

void CustomTableCellView::setRelayPostlist_TimeDate_LogImage_Mode_Nickname_Url(
    const std::string& text, const std::string& time, const gfx::Image::Ptr& smallImage, const std::string& status,
    const std::string& repostedAuthor, const std::string& repostedAddress) {
    clearContentView();
    const auto session = OverallData::sharedOverallData();
    const ns::Value account = session->usedUserDic();
    const std::string nickname = account["nickname"].stringValue();
    auto container = std::make_shared<ui::View>(gfx::Rect{60, 10, 250, 10});
    contentView().addSubview(pictureView({10, 10, 40, 40}, account["head"].stringValue(), smallImage));
    auto body = fittedText(nickname + ":\n" + text + " \n" + repostedAuthor + ":\n  " + repostedAddress, systemFont(),
                           {0, 0}, 250);
    container->addSubview(body);
    const int y = static_cast<int>(body->frame().height()) + 10;
    container->setFrame({60, 10, 250, static_cast<double>(y)});
    addRecordMarker(*container, y, smallImage);
    auto when = label({140, 0, 160, 14}, time, gfx::Font::systemFontOfSize(10));
    when->setTextColor(gfx::Color::gray());
    container->addSubview(when);
    container->addSubview(statusWord(status, nickname, 0, 38, gfx::Color::white()));
    contentView().addSubview(container);
}

void CustomTableCellView::setRecordlist_TimeDate_LogImage_Mode(const std::string& text, const std::string& time,
                                                               const gfx::Image::Ptr& smallImage,
                                                               const std::string& status) {
    clearContentView();
    const int size = OverallData::sharedOverallData()->nFontSize();
    auto container = std::make_shared<ui::View>(gfx::Rect{10, 0, 250, 10});
    auto body = fittedText(text, systemFont(), {0, 10}, 250);
    container->addSubview(body);
    const int y = static_cast<int>(10 + body->frame().height()) + 10;
    container->setFrame({10, 0, 250, static_cast<double>(y)});
    addRecordMarker(*container, y, smallImage);
    auto when = label({5, static_cast<double>(y), 160, 18}, time, gfx::Font::systemFontOfSize(14));
    when->setTextColor(gfx::Color::gray());
    container->addSubview(when);
    auto word = label({200, static_cast<double>(y), 150, size + 4.0}, status, gfx::Font::boldSystemFontOfSize(size));
    colourStatus(*word);
    container->addSubview(word);
    contentView().addSubview(container);
}
