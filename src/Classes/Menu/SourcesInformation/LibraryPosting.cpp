/*
 * Sends a library item either as a timed post stored on the product server or at once through the
 * account's own client. Both ways fetch the picture first through pictureOf and report the outcome
 * as a text to show. A timed post uploads the picture and passes on its address, while an
 * immediate post hands the bytes or a temporary file to the client. The platform number picks the
 * client, and for a nonzero number two account flags choose between two of them.
 */
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"

namespace {

// An item without a picture address and a download that yields nothing both end as nullopt, and
// both posts then go on with the text alone.
std::optional<ns::Bytes> pictureOf(const ns::Value& item) {
    const auto address = LibraryItem::pictureAddress(item);
    return address ? SentPicture::download(*address) : std::nullopt;
}

}  // namespace

int LibraryPosting::currentPlatform() { return OverallData::sharedOverallData()->nUsedType() != 0 ? 1 : 0; }

double LibraryPosting::proposedDate(std::optional<double> sentDate, double now, int intervalMinutes) {
    // A date equal to `now` is not pending, so it falls through to the interval.
    if (sentDate && *sentDate > now) return *sentDate;
    return now + intervalMinutes * 60.0;
}

std::string LibraryPosting::postTimed(const ns::Value& item, const std::string& account, double when, int nType) {
    std::string imageUrl;
    if (const auto picture = pictureOf(item)) {
        // The upload comes first because the stored post refers to the picture by address; if it
        // fails, nothing is stored.
        const auto uploaded = Service::sentPic_nType(*picture, nType);
        if (!uploaded) return SentOutcome::kNetwork;
        imageUrl = *uploaded;
    }
    // The moment is moved to the server's clock before it is split, because date, hour and minute
    // travel without a time zone.
    const TimedMoment moment = TimedMoment::fromDate(when).onServer();
    std::string error;
    const bool stored = Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        account, item["content"].stringValue(), imageUrl, moment.date(), moment.hour(), moment.minute(), nType, "1",
        &error);
    if (stored) return kTimedOk;
    // An empty error text means no reason came back, which is reported as a network failure.
    return error.empty() ? SentOutcome::kNetwork : error;
}

std::string LibraryPosting::postNow(const ns::Value& item, int nType) {
    const std::string text = item["content"].stringValue();
    const auto picture = pictureOf(item);
    const auto data = OverallData::sharedOverallData();
    if (nType != 0) {
        const std::string bytes = picture ? std::string(picture->begin(), picture->end()) : std::string();
        try {
            // The first client serves only accounts with bCheckHFAccount set and bCheckSian2
            // clear; every other combination uses the second one.
            if (data->bCheckHFAccount() && !data->bCheckSian2()) {
                auto client = data->sinaWeibo_tools();
                if (picture)
                    client->statusUpload_pic_latitude_longitude(text, bytes, 200.0, 200.0);
                else
                    client->statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 200.0, 200.0);
            } else {
                auto client = data->sinaWeibo2_tools();
                if (picture)
                    client->statusUpload_pic_latitude_longitude(text, bytes, 200.0, 200.0);
                else
                    client->statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, 200.0, 200.0);
            }
        } catch (const ServerSideException& e) {
            // Only this exception type becomes a text; others leave the function and reach the
            // caller.
            return SentOutcome::sinaFailure(e.error);
        }
        return SentOutcome::kSent;
    }
    auto client = data->tencentWeibo_tools();
    bool sent = false;
    // A picture that cannot be prepared gives null, and the post goes out as text only.
    const auto prepared = picture ? SentPicture::prepared(*picture) : nullptr;
    if (prepared) {
        // The client receives just a path, so `file` has to stay in scope until the send returns.
        // An empty path skips the request and counts as failed.
        const TemporaryPicture file(*prepared);
        sent = !file.path().empty() && client->sendWeibowithPic_Pic(text, file.path());
    } else {
        sent = client->sendWeibo(text);
    }
    return sent ? SentOutcome::kSent : SentOutcome::kFailed;
}
