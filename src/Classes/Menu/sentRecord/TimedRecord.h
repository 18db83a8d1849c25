#pragma once

#include <optional>
#include <string>

#include "foundation/Value.h"

class TimedMoment;
namespace ui {
class Button;
}

// A timed post's or timed repost's record as the product server lists it ("cid", "content", "picture",
// "sendtime", "status" …).
class TimedRecord {
public:
    TimedRecord() = delete;

    static constexpr const char* kPending = "待发送";
    static constexpr const char* kSent = "发送成功";
    static constexpr const char* kFailed = "发送失败";

    // The picture's path under the image host's "/attachment/weibo/" when the record has a picture: its
    // "picture" is a dictionary of exactly three entries with a "path".
    static std::optional<std::string> picturePath(const ns::Value& record);
    // The picture's thumbnail on the image host.
    static std::optional<std::string> thumbnailAddress(const ns::Value& record);
    // The time button of an editor showing a moment on two lines: "MM-dd" over "HH:mm", each line padded with
    // one blank on both sides when `padded`; grey, in the system font of `fontSize`, without its picture.
    static void showMoment(ui::Button& timeButton, const TimedMoment& moment, bool padded, double fontSize);
    // The time button without a moment: its picture back, no title.
    static void showNoMoment(ui::Button& timeButton);
};
