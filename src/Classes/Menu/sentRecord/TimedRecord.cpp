/*
 * Reads the picture out of a timed record and switches an editor's time button between showing a
 * moment and showing its picture.
 */
#include "Classes/Menu/sentRecord/TimedRecord.h"

#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::optional<std::string> TimedRecord::picturePath(const ns::Value& record) {
    const ns::Value& picture = record["picture"];
    // The entry count is part of the test: a dictionary with a "path" but two or four entries
    // counts as no picture.
    if (!picture.isDictionary() || picture.members().size() != 3) return std::nullopt;
    const std::string path = picture["path"].stringValue();
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> TimedRecord::thumbnailAddress(const ns::Value& record) {
    const auto path = picturePath(record);
    if (!path) return std::nullopt;
    // The suffix follows the full name, so "2026/12/a.jpg" gives "2026/12/a.jpg.thumb.jpg".
    return LibraryItem::imageHostAddress(*path + ".thumb.jpg");
}

void TimedRecord::showMoment(ui::Button& timeButton, const TimedMoment& moment, bool padded, double fontSize) {
    const std::string pad = padded ? " " : "";
    timeButton.setImage(nullptr);
    // With padding, March 10 at 21:00 reads " 03-10 " over " 21:00 ".
    timeButton.setTitle(pad + moment.monthDay() + pad + "\n" + pad + moment.hour() + ":" + moment.minute() + pad);
    timeButton.setTitleColor(gfx::Color::gray());
    timeButton.titleLabel().setFont(gfx::Font::systemFontOfSize(fontSize));
    // Zero lifts the line limit; with a limit of one the second line would not show.
    timeButton.titleLabel().setNumberOfLines(0);
    timeButton.titleLabel().setLineBreakMode(gfx::LineBreakMode::WordWrap);
}

void TimedRecord::showNoMoment(ui::Button& timeButton) {
    timeButton.setImage(gfx::imageNamed("19_2_1.png"));
    timeButton.setTitle(std::nullopt);
}
