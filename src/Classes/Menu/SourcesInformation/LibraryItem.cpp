/*
 * Turns library entries into picture addresses, into the dictionary the editor opens with, and
 * into a paged row list. Picture paths pass through one check that refuses the whole path when a
 * single segment is unfit, so a caller gets a complete address or none. nextPage and appendPage
 * belong together: the first works out a page number from the row count the second has built, more
 * row included.
 */
#include "Classes/Menu/SourcesInformation/LibraryItem.h"

#include "Settings/BuildSettings.h"
#include "Share_Logic/ServiceRequest.h"
#include "foundation/Url.h"

namespace {

// The picture's path with each segment escaped; nothing for a path that could leave the attachment folder.
std::optional<std::string> escapedPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::string out;
    std::size_t start = 0;
    // The test is <= so that the empty segment after a trailing slash is seen and refused too. For
    // "a/b.jpg" (size 7) the segments are 0-1 and 2-7; then start becomes 8 and the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        // Checked before escaping, on the plain segment; a leading or doubled slash also ends here
        // as an empty segment.
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += ServiceRequest::escaped(segment);
        start = end + 1;
    }
    return out;
}

std::optional<std::string> attachment(const ns::Value& item) {
    const auto path = escapedPath(item["picture"]["path"].stringValue());
    if (!path) return std::nullopt;
    return ServiceRequest::productUrl("/data/attachment/weibo/") + *path;
}

std::optional<std::string> videoStill(const ns::Value& item) {
    const std::string still = item["video"]["pic"].stringValue();
    if (!ns::isWebAddress(still)) return std::nullopt;
    return still;
}

}  // namespace

std::optional<std::string> LibraryItem::pictureAddress(const ns::Value& item) {
    // A picture decides the result alone: if its path is refused, the video is not tried.
    if (item["picture"].isDictionary()) return attachment(item);
    if (item["video"].isDictionary()) return videoStill(item);
    return std::nullopt;
}

std::optional<std::string> LibraryItem::thumbnailAddress(const ns::Value& item) {
    if (item["picture"].isDictionary()) {
        const auto full = attachment(item);
        // The suffix follows the full file name, so "a/b.jpg" ends in "a/b.jpg.thumb.jpg".
        return full ? std::optional(*full + ".thumb.jpg") : std::nullopt;
    }
    return pictureAddress(item);
}

std::optional<std::string> LibraryItem::imageHostAddress(const std::string& path) {
    const auto escaped = escapedPath(path);
    if (!escaped) return std::nullopt;
    return BuildSettings::shared().string("product_image_host") + "/attachment/weibo/" + *escaped;
}

ns::Value LibraryItem::editDictionary(const ns::Value& item, const std::string& accountName) {
    ns::Value edit = ns::Value::dictionary({});
    if (item["picture"].isDictionary()) {
        edit.set("picture", item["picture"]);
    } else if (item["video"].isDictionary()) {
        // The still takes the picture's place, so "path" holds the video's "pic" value here and
        // not a path below the attachment folder; the two extra keys mark such an entry.
        edit.set("picture", ns::Value::dictionary({{"path", item["video"]["pic"]},
                                                   {"pic", ns::Value("pic")},
                                                   {"video", ns::Value("video")}}));
    }
    edit.set("content", ns::Value(item["content"].stringValue()));
    edit.set("sendtime", ns::Value("NOTIME"));
    // The account's name is written here; the item's own "cid" is not carried over.
    edit.set("cid", ns::Value(accountName));
    return edit;
}

int LibraryItem::nextPage(std::size_t rows) {
    // A remainder of 1 is the more row and adds no page: 0 rows give page 1, 21 rows (20 items and
    // the more row) give 1 + 1 + 0 = 2, 41 give 3. A larger remainder counts as a page already
    // loaded.
    return 1 + static_cast<int>(rows / kPageSize) + (rows % kPageSize > 1 ? 1 : 0);
}

void LibraryItem::appendPage(ns::Value& rows, const ns::Value& page) {
    if (!rows.isArray()) rows = ns::Value::array();
    if (!rows.empty() && isMoreRow(rows[rows.size() - 1])) rows.removeAt(rows.size() - 1);
    for (const auto& item : page.items())
        if (item.isDictionary()) rows.append(item);
    // Counts the entries as received, including those skipped above, so a full page with an
    // unusable entry still offers the next one.
    if (page.size() == kPageSize) rows.append(ns::Value(kMoreRow));
}
