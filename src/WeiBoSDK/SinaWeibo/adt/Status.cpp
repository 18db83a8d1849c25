/*
 * Formats a post as one line of text, showing absent texts as empty.
 */
#include "WeiBoSDK/SinaWeibo/adt/Status.h"

#include <fmt/format.h>

std::string Status::description() const {
    return fmt::format("source is {} truncated is {} aid is {} created at is {} ", source.value_or(""),
                       truncated ? 1 : 0, aid, created_at.value_or(""));
}
