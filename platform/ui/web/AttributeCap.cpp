#include "ui/web/AttributeCap.h"

#include "ui/web/PageNesting.h"
#include "ui/web/PageReader.h"
#include "ui/web/ParsedPage.h"

#include <algorithm>

namespace ui {

AttributeCap::AttributeCap(std::string_view page, std::size_t limit, std::size_t nesting,
                           const std::function<bool()>& stopped) {
    text_.reserve(page.size());
    std::size_t copied = 0;  // the page before this is in the text
    auto copyTo = [&](std::size_t to) {
        text_.append(page.substr(copied, to - copied));
        copied = to;
    };
    RawTextQuestions questions(stopped);
    PageReader reader(
        page,
        [&](std::size_t from, std::size_t to) {
            copyTo(from);
            return questions.endTagCloses(text_, page.substr(from, to - from));
        },
        limit);
    PageNesting measure(nesting);
    bool pastBound = false;
    while (const auto piece = reader.next()) {
        if (piece->cutOff && piece->kind != PageReader::Piece::Kind::Passed) {
            copyTo(piece->from);
            copied = page.size();
            break;
        }
        // Measured on the attributes the parser is given.
        const std::size_t attributesEnd = std::min(piece->pastLimit, piece->attributesTo);
        if (!measure.take(*piece, page.substr(piece->attributesFrom, attributesEnd - piece->attributesFrom))) {
            pastBound = true;
            break;
        }
        if (piece->pastLimit == std::string_view::npos) continue;
        copyTo(piece->pastLimit);
        copied = piece->attributesTo;
        anchors_.push_back({text_.size(), copied});
    }
    unreadable_ = pastBound || reader.unreadable() || !measure.withinAtEnd();
    copyTo(page.size());
}

std::size_t AttributeCap::placeInPage(std::size_t placeInText) const {
    const auto after = std::upper_bound(anchors_.begin(), anchors_.end(), placeInText,
                                        [](std::size_t place, const Anchor& a) { return place < a.inText; });
    const Anchor& anchor = *std::prev(after);
    return anchor.inPage + (placeInText - anchor.inText);
}

}  // namespace ui
