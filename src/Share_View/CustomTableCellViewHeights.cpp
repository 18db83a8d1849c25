#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "Share_View/CustomTableCellView.h"
#include "Share_View/TextMeasurer.h"
#include "WeiBoSDK/SinaWeibo/adt/Status.h"

namespace {

int whole(double points) { return static_cast<int>(points); }

double plainHeight(std::string_view text, const gfx::Font& font, double width) {
    return TextMeasurer::current().heightOfText(text, font, width);
}

gfx::Font helvetica(double size) { return gfx::Font::fontWithName_size("Helvetica", size); }

}  // namespace

std::string CustomTableCellView::authorAndText(const Status& status, std::string_view separator) {
    std::string name = status.user ? status.user->screen_name.value_or("") : "";
    return name.append(separator).append(status.text.value_or(""));
}

void CustomTableCellView::checkPictureLoading() {
    const auto session = OverallData::sharedOverallData();
    if (!session->bCheckSet()) return;
    const int setting = session->nNetWorkType();
    const int network = Service::isNetWork();
    session->setBCheckloadPic(setting == 1 || (setting == network && network == 2));
    session->setBCheckSet(false);
}

int CustomTableCellView::computeHeight(const Status& status) {
    checkPictureLoading();
    const auto session = OverallData::sharedOverallData();
    const int size = session->nFontSize();
    const bool pictures = session->bCheckloadPic();
    int height = whole(10 + size + 4);
    height = whole(height + plainHeight(authorAndText(status, ":"), helvetica(size), 250));
    if (status.thumbnail_pic && pictures) {
        height += 90;
    } else if (const auto& reposted = status.retweeted_status) {
        int box = whole(20 + plainHeight(authorAndText(*reposted, ":"), helvetica(size - 1), 230));
        if (reposted->thumbnail_pic && pictures) box += 90;
        height += box + 15;
    }
    return height + 14;
}

int CustomTableCellView::weiboHeight(const Status& status) {
    checkPictureLoading();
    const auto session = OverallData::sharedOverallData();
    const int size = session->nFontSize();
    const bool pictures = session->bCheckloadPic();
    int height = whole(10 + size + 15);
    height = whole(height + plainHeight(status.text.value_or(""), helvetica(size), 250) + 5);
    if (status.thumbnail_pic && pictures) {
        height += 90;
    } else if (const auto& reposted = status.retweeted_status) {
        int box = whole(20 + plainHeight(authorAndText(*reposted, ":"), helvetica(size - 1), 230));
        // The row's box grows by 90 for the picture; the height counts 80, as it always has.
        if (reposted->thumbnail_pic && pictures) box += 80;
        height += box + 25;
    }
    return height + 14;
}

int CustomTableCellView::commentHeight(std::string_view text) {
    checkPictureLoading();
    const int height = whole(10 + 16 + 4) + 10;
    return whole(height + plainHeight(text, gfx::Font::systemFontOfSize(14), 250)) + 10;
}

namespace {

int recordTextHeight(std::string_view text, double width) {
    const int size = OverallData::sharedOverallData()->nFontSize();
    int height = 10;
    height = whole(height + size + 4);
    height += 10;
    height = whole(height + plainHeight(text, gfx::Font::systemFontOfSize(size), width));
    return height + 10;
}

}  // namespace

int CustomTableCellView::recordHeight(std::string_view text) {
    checkPictureLoading();
    return recordTextHeight(text, 250);
}

int CustomTableCellView::recordHeightWithPic_Pic(std::string_view text, bool hasPicture) {
    checkPictureLoading();
    const int height = recordTextHeight(text, 320);
    return hasPicture && OverallData::sharedOverallData()->bCheckloadPic() ? height + 110 : height;
}

int CustomTableCellView::privateHeight(std::string_view text) {
    int height = 10;
    height = whole(height + 16 + 4);
    height += 10;
    height += whole(plainHeight(text, gfx::Font::systemFontOfSize(14), 250));
    return height + 10;
}

namespace {

double richHeight(const std::string& text, double fontSize, double width) {
    return TextMeasurer::current().richTextHeight(text, "Helvetica", fontSize, width);
}

}  // namespace

int CustomTableCellView::weiboDetailHeight(const Status& status) {
    int height = whole(10 + 16 + 4);
    height = whole(height + richHeight(status.text.value_or(""), 16, 290) + 5);
    if (status.thumbnail_pic) {
        height += 90;
    } else if (const auto& reposted = status.retweeted_status) {
        int box = whole(20 + richHeight(authorAndText(*reposted, ":"), 16, 270));
        if (reposted->thumbnail_pic) box += 90;
        height += box + 20;
    }
    return whole(height + 14) + 40;
}

int CustomTableCellView::TopicHeight(const Status& status) {
    checkPictureLoading();
    const auto session = OverallData::sharedOverallData();
    const int size = session->nFontSize();
    const bool pictures = session->bCheckloadPic();
    int height = whole(30 + richHeight(status.text.value_or(""), size, 230));
    if (status.thumbnail_pic) {
        if (pictures) height += 90;
    } else if (const auto& reposted = status.retweeted_status) {
        int box = whole(20 + (richHeight(authorAndText(*reposted, ":"), size - 1, 210) + 10));
        if (reposted->thumbnail_pic && pictures) box += 70;
        height += box + 20;
    }
    return whole(height + 10 + 24);
}
