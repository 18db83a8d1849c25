/*
 * Holds the helpers that the row configurations share: emptying a reused row, making labels, text
 * and picture views, and turning a post's raw time and source into display text. Times take one of
 * two paths in timeFormatConversion(), chosen by where the first blank stands, with the functions
 * of the unnamed namespace doing the parsing. dequeue() hands out the rows themselves, reused or
 * new.
 */
#include "Share_View/CustomTableCellView.h"

#include "Share_View/MyTextView.h"
#include "Share_View/TextMeasurer.h"
#include "foundation/DateFormatter.h"
#include "foundation/Text.h"
#include "foundation/Url.h"
#include "kits/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <array>
#include <cctype>
#include <cstdlib>

CustomTableCellView::CustomTableCellView(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

CustomTableCellView::~CustomTableCellView() = default;

void CustomTableCellView::clearContentView() {
    // The list is copied first, because removing a view changes the subviews being walked.
    const std::vector<ui::View::Ptr> old = contentView().subviews();
    for (const auto& view : old) view->removeFromSuperview();
}

std::shared_ptr<ui::Label> CustomTableCellView::label(const gfx::Rect& frame, const std::string& text,
                                                      const gfx::Font& font, gfx::TextAlignment alignment) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setBackgroundColor(gfx::Color::clear());
    made->setFont(font);
    made->setTextAlignment(alignment);
    made->setText(text);
    return made;
}

bool CustomTableCellView::isPictureAddress(std::string_view address) {
    return ns::isWebAddress(address) && ns::parseUrl(address);
}

void CustomTableCellView::showPicture(ui::ImageView& view, std::string_view address,
                                      const gfx::Image::Ptr& placeholder) {
    if (isPictureAddress(address)) {
        kit::ImageCache::shared().setImageWithURL(view, std::string(address), placeholder);
    } else {
        // A reused view may still be waiting for an earlier item's picture, which would otherwise
        // replace the placeholder when it arrived.
        kit::ImageCache::shared().cancelCurrentImageLoad(view);
        view.setImage(placeholder);
    }
}

std::shared_ptr<ui::ImageView> CustomTableCellView::pictureView(const gfx::Rect& frame, std::string_view address,
                                                                const gfx::Image::Ptr& placeholder) {
    auto view = std::make_shared<ui::ImageView>(frame);
    showPicture(*view, address, placeholder);
    return view;
}

std::shared_ptr<MyTextView> CustomTableCellView::fittedText(const std::string& text, const gfx::Font& font,
                                                            gfx::Point origin, double width,
                                                            std::optional<gfx::Color> colour) {
    auto view = std::make_shared<MyTextView>(text, font, gfx::Rect{origin.x, origin.y, width, TextMeasurer::kUnbounded});
    view->setBackgroundColor(gfx::Color::clear());
    if (colour) view->setFontColor(*colour);
    return view;
}

namespace {

// The Sina form's words: the text cut after each blank, up to the next one. Nothing when a blank is missing.
std::optional<std::array<std::string_view, 3>> sinaWords(std::string_view text, std::size_t firstBlank) {
    // For "Tue May 31 17:46:55 +0800 2011" the first blank is at 3 and the words are "May", "31"
    // and "17:46:55". The clock too must be followed by a blank. The words are views into the text
    // and live no longer than it does.
    std::array<std::string_view, 3> words;
    std::size_t from = firstBlank + 1;
    for (auto& word : words) {
        const std::size_t blank = text.find(' ', from);
        if (blank == std::string_view::npos) return std::nullopt;
        word = text.substr(from, blank - from);
        from = blank + 1;
    }
    return words;
}

// The month's number where the month word begins one of the list's names (so "Jun" and "June" both give "06");
// else the word itself.
std::string monthNumber(std::string_view word) {
    static constexpr std::string_view kMonths = "Jan Feb Mar Apr May June July Aug Sept Oct Nov Dec";
    static constexpr std::array<std::size_t, 12> kStarts = {0, 4, 8, 12, 16, 20, 25, 30, 34, 39, 43, 47};
    // Searching for an empty word would match at position 0 and give January.
    if (word.empty()) return {};
    const std::size_t found = kMonths.find(word);
    for (std::size_t month = 0; month < kStarts.size(); ++month) {
        // Only a match at the start of a name counts: "Jun" is found at 20, the sixth start, and
        // gives "06", while "une" is found at 21 and comes back unchanged. kStarts must be kept in
        // step with kMonths.
        if (found == kStarts[month]) return (month < 9 ? "0" : "") + std::to_string(month + 1);
    }
    return std::string(word);
}

// Seconds since 1970 written as a decimal number, and nothing else.
std::optional<double> decimalSeconds(std::string_view text) {
    const std::string trimmed = ns::trimWhitespace(text);
    if (trimmed.empty()) return std::nullopt;
    std::size_t digits = 0, points = 0;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
        } else if (!((c == '-' || c == '+') && i == 0) && !(c == '.' && points++ == 0)) {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return std::strtod(trimmed.c_str(), nullptr);
}

}  // namespace

std::string CustomTableCellView::timeFormatConversion(std::string_view createdAt) {
    // Kept: making a formatter costs more than a row's whole drawing.
    static const ns::DateFormatter shown("MM-dd HH:mm");
    const std::size_t blank = createdAt.find(' ');
    // A first word of at most five UTF-16 units, such as "Tue", marks the Sina form. Anything else
    // must be a plain number, so "Yesterday 10:00" gives "".
    if (blank != std::string_view::npos && ns::utf16Length(createdAt.substr(0, blank)) <= 5) {
        // The Sina form names its zone, so the moment shows in the device's zone as a Tencent time does; a form the
        // parser does not take (an unusual month word) shows its clock as sent.
        static const ns::DateFormatter sinaForm("EEE MMM dd HH:mm:ss Z yyyy");
        // On a device set to UTC, "Tue May 31 17:46:55 +0800 2011" shows as "05-31 09:46".
        if (const auto moment = sinaForm.parse(createdAt)) return shown.format(*moment);
        const auto words = sinaWords(createdAt, blank);
        if (!words) return {};
        const auto& [month, day, clock] = *words;
        const std::size_t clockLength = ns::utf16Length(clock);
        // Keeps the subtraction below from wrapping around. Dropping the last three units takes
        // off the seconds: "17:46:55" becomes "17:46".
        if (clockLength < 3) return {};
        return monthNumber(month) + "-" + std::string(day) + " " + ns::utf16Substring(clock, 0, clockLength - 3);
    }
    const auto seconds = decimalSeconds(createdAt);
    if (!seconds) return {};
    return shown.format(*seconds);
}

std::string CustomTableCellView::sourceName(std::string_view source) {
    const std::size_t open = source.find('>');
    if (open == std::string_view::npos) return std::string(source);
    const std::size_t close = source.find('<', open + 1);
    // In "x>Web<y" the marks are at 1 and 5, so three characters from 2 are taken: "Web". Without
    // a closing mark the rest of the text is used.
    return std::string(source.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
}

std::shared_ptr<CustomTableCellView> CustomTableCellView::dequeue(ui::TableView& table, const std::string& identifier) {
    auto cell = std::dynamic_pointer_cast<CustomTableCellView>(table.dequeueReusableCellWithIdentifier(identifier));
    // The cast gives null both for an empty queue and for a queued cell of another class. A reused
    // row comes back with its old views, which the next configuration has to clear.
    if (!cell) {
        cell = std::make_shared<CustomTableCellView>(ui::TableViewCellStyle::Default, identifier);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    return cell;
}
