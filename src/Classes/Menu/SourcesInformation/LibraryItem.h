#pragma once

#include "foundation/Value.h"

#include <cstddef>
#include <optional>
#include <string>

// One ready-made post of the content library as the product server lists it: "content", "cid", and a "picture"
// (its "path" under the product host's attachment folder) or a "video" (the complete address of its still).
class LibraryItem {
public:
    static constexpr std::size_t kPageSize = 20;
    static constexpr const char* kMoreRow = "更多";

    // The picture a row shows: the picture's thumbnail on the product host, or the video's still when it is an
    // http or https address; nothing otherwise.
    static std::optional<std::string> thumbnailAddress(const ns::Value& item);
    // The picture a post carries: the full picture on the product host, or the video's still.
    static std::optional<std::string> pictureAddress(const ns::Value& item);
    // A library picture's path on the image host, as the composer shows and sends it.
    static std::optional<std::string> imageHostAddress(const std::string& path);
    // What the edit-and-send screen is opened with.
    static ns::Value editDictionary(const ns::Value& item, const std::string& accountName);

    // The page that follows a row list of `rows` rows (items and the more row).
    static int nextPage(std::size_t rows);
    // A page appended to a row list: the more row taken off the end (only when it is there), the items added,
    // and the more row again when the page was full.
    static void appendPage(ns::Value& rows, const ns::Value& page);
    static bool isMoreRow(const ns::Value& row) { return row.isString() && row.stringValue() == kMoreRow; }
};
