// Sina replies, versions 1 and 2: every reader, and the conversions the lists make of what they read.
#include "WeiBoSDK/SinaWeibo/parser/JsonStatusParser.h"
#include "WeiBoSDK/SinaWeibo2.0/JsonSinaWeiboParser.h"

#include <cstdint>
#include <string>

// Hands the same bytes to the readers one after another, whatever kind of reply they hold, so a
// status list also goes through the user and topic readers. No result is compared: an input fails
// only by crashing a reader or by an exception that leaves this function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Holds a string even for zero bytes, so the readers meet an empty reply here and not an
    // absent one.
    const std::optional<std::string> text(std::string(reinterpret_cast<const char*>(data), size));
    // Shared by the readers below and not cleared between them.
    ServerSideError error;
    (void)JsonStatusParser::parseToStatuses_Error(text, &error);
    (void)JsonStatusParser::parseToStatus_Error(text, &error);
    // The conversion needs comments that were really read, so it runs only when the reader gives a
    // list.
    if (const auto comments = JsonStatusParser::parseToComments_Error(text, &error))
        for (const auto& comment : *comments) (void)JsonStatusParser::CommentToStatus(comment);
    (void)JsonStatusParser::parseToComment_Error(text, &error);
    (void)JsonStatusParser::parseToUser_Error(text, &error);
    (void)JsonStatusParser::parseToFriendShip_Error(text, &error);
    (void)JsonStatusParser::parsetoServerSideError(text);

    (void)JsonSinaWeiboParser::parseToStatuses_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToStatus_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToComments_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToComment_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToTopic_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToFavorites_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToNearby_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToUser_Error(text, &error);
    (void)JsonSinaWeiboParser::parseToFriendShip_Error(text, &error);
    (void)JsonSinaWeiboParser::parsetoServerSideError(text);
    return 0;
}
