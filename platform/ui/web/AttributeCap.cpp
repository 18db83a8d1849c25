/*
 * Copies a page into the parser's text in stretches, jumping over what PageReader marks for
 * leaving out. Each jump the text goes on after leaves an anchor, from which placeInPage counts
 * back to the page.
 */
#include "ui/web/AttributeCap.h"

#include "ui/web/PageReader.h"

#include <algorithm>

namespace ui {

AttributeCap::AttributeCap(std::string_view page, std::size_t limit, RawTextQuestions& questions) {
    text_.reserve(page.size());
    std::size_t copied = 0;  // the page before this is in the text
    auto copyTo = [&](std::size_t to) {
        text_.append(page.substr(copied, to - copied));
        copied = to;
    };
    PageReader reader(
        page,
        [&](std::size_t from, std::size_t to) {
            // The question is asked of the text so far, which must first reach the end tag.
            copyTo(from);
            return questions.endTagCloses(text_, page.substr(from, to - from));
        },
        limit);
    while (const auto piece = reader.next()) {
        if (piece->cutOff && piece->kind != PageReader::Piece::Kind::Passed) {
            copyTo(piece->from);
            // Leaves the last copyTo nothing to add.
            copied = page.size();
            break;
        }
        if (piece->closesNothing) {
            copyTo(piece->from);
            copied = piece->to;
            anchors_.push_back({text_.size(), copied});
            continue;
        }
        if (piece->pastLimit == std::string_view::npos) continue;
        copyTo(piece->pastLimit);
        // Copying resumes where the attributes end, so the tag keeps its ">".
        copied = piece->attributesTo;
        anchors_.push_back({text_.size(), copied});
    }
    cut_ = reader.unreadable();
    if (!cut_) copyTo(page.size());
}

std::size_t AttributeCap::placeInPage(std::size_t placeInText) const {
    const auto after = std::upper_bound(anchors_.begin(), anchors_.end(), placeInText,
                                        [](std::size_t place, const Anchor& a) { return place < a.inText; });
    // The anchor at 0 ensures there is one before. With "<p>a</x>b" given as "<p>ab", place 4 is 8
    // in the page.
    const Anchor& anchor = *std::prev(after);
    return anchor.inPage + (placeInText - anchor.inText);
}

}  // namespace ui
