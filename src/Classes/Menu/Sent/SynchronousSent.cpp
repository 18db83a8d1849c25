/*
 * Sends one post to a list of targets, at once or at a set time, and gathers a report line for
 * each along with a count of successes. Both loops find the bound record of a target, skip an
 * account already handled, and pass the record to the sender for its service. An exception thrown
 * while sending is caught there, so the remaining targets still get their turn. Sina and Tencent
 * post through member clients rebuilt for each target, NetEase and Sohu through local ones, and
 * timed posts go through Service. Neither loop clears the report or the count, so both add up over
 * calls on one object.
 */
#include "Classes/Menu/Sent/SynchronousSent.h"

#include "Classes/Menu/Sent/SentOutcome.h"
#include "Classes/Menu/Sent/SentPicture.h"
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Settings/BuildSettings.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "WeiBoSDK/MultiPlat/multiPlatWeibo.h"
#include "WeiBoSDK/SinaWeibo/exception/ServerSideException.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Log.h"

#include <memory>
#include <set>

namespace {

// These go out as nType, to the senders here and to Service. They are separate from the Bound
// values, and Tencent is 0, so the code must be compared and not tested for truth.
constexpr int kSinaCode = 1;
constexpr int kTencentCode = 0;

// A value that is neither text nor number becomes an empty string. Functions with a parameter
// called text must write ::text to reach this helper.
std::string text(const ns::Value& value) { return value.textOrNumber().value_or(""); }

std::string asString(const ns::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The line label: Sina and Tencent records show "nickname", NetEase and Sohu bindings "bind_nickname".
std::string labelOf(const ns::Value& record, const ns::Value& target) {
    // The first key that holds text or a number wins. A record with neither, such as one still
    // blank, leaves the nickname kept in the target, so the report can still name the account.
    for (const char* key : {"nickname", "bind_nickname"})
        if (auto label = record[key].textOrNumber()) return *label;
    return text(target["nickname"]);
}

// Shared by the NetEase and Sohu clients. The service name is the prefix of the settings keys:
// "netease" reads netease_app_key and netease_app_secret. The app pair comes from the build
// settings, the token pair from the account's binding.
template <class Client>
void identifyMultiPlat(Client& client, const std::string& service, const ns::Value& record) {
    const auto& settings = BuildSettings::shared();
    client.setAuthType(2);
    client.set_consumerKey(settings.string(service + "_app_key"));
    client.set_consumerSecret(settings.string(service + "_app_secret"));
    client.setAccessToken_Secret(text(record["bind_access_token"]), text(record["bind_token_secret"]));
}

}  // namespace

// Defined here, where the client types held by the unique_ptr members are complete, as deleting
// them requires.
SynchronousSent::SynchronousSent() = default;
SynchronousSent::~SynchronousSent() = default;

// Callers that need only the service may leave the record out. Otherwise it receives the bound
// account, with the tokens that the stored target lacks.
SynchronousSent::Bound SynchronousSent::searchAccount(const ns::Value& target, ns::Value* record) {
    const auto kind = SynchronousAccountList::boundService(target, record);
    if (!kind) return kUnbound;
    switch (*kind) {
        case SynchronousAccountList::ServiceKind::sina: return kSina;
        case SynchronousAccountList::ServiceKind::tencent: return kTencent;
        case SynchronousAccountList::ServiceKind::netease: return kNetEase;
        case SynchronousAccountList::ServiceKind::sohu: return kSohu;
    }
    // Reached only if the kind is none of the four enumerators above.
    return kUnbound;
}

// Picks the app identity for a post. The identities kept under the account's name are tried first,
// and the first with a non-zero selectType wins. With none selected, or none kept for that name,
// the built-in identity is filled with the record's own key and secret. Any type other than "QQ"
// is treated as Sina.
ns::Value SynchronousSent::getAccountSources(const ns::Value& record) {
    const auto data = OverallData::sharedOverallData();
    const bool tencent = record["type"].asString() == "QQ";
    const ns::Value identities = (tencent ? data->TencentAcountSourceDic() : data->SinaAcountSourceDic())[text(record["name"])];
    for (const auto& [name, identity] : identities.members())
        if (identity["selectType"].intValue() != 0) return identity;
    return OverallData::builtInIdentity(tencent ? OverallData::Platform::tencent : OverallData::Platform::sina,
                                        record["key"], record["secret"], record["name"], true);
}

bool SynchronousSent::setWeiboTools(const ns::Value& record) {
    const bool tencent = record["type"].asString() == "QQ";
    // A client of an earlier target never posts for this one.
    sinaWeibo2_.reset();
    tencentWeibo_.reset();
    const ns::Value identity = getAccountSources(record);
    // Both clients are already gone at this point, so after a false return neither may be used.
    if (!identity.isDictionary()) return false;
    if (tencent) {
        tencentWeibo_ = std::make_unique<QQWeibo>();
        tencentWeibo_->setAppKey(::text(identity["appkey"]));
        tencentWeibo_->setAppSecret(::text(identity["appSerice"]));
        tencentWeibo_->setTokenKey(::text(identity["token"]));
        tencentWeibo_->setTokenSecret(::text(identity["tokenSerice"]));
        return true;
    }
    sinaWeibo2_ = std::make_unique<sinaWeibo20>();
    sinaWeibo2_->set_consumerKey(::text(identity["appkey"]));
    sinaWeibo2_->set_consumerSecret(::text(identity["appSerice"]));
    sinaWeibo2_->setKeyaccess_token(::text(identity["token"]));
    // Read as a 64-bit number, since a long user id would not fit into 32 bits.
    sinaWeibo2_->set_userid(static_cast<std::uint64_t>(identity["uid"].longLongValue()));
    return true;
}

// 200 lies outside the range of both latitude and longitude, so it can stand for no place, and one
// such value is enough. The pair 0, 0 counts as unset too, but a single zero does not: 0, 100 is a
// place.
bool SynchronousSent::hasPlace() const {
    return dlat != 200.0 && dlon != 200.0 && !(dlat == 0 && dlon == 0);
}

// Each call adds one line, so a label "qq" with outcome "x" gives "qq:x" and a line break. The
// count grows only on success.
void SynchronousSent::appendLine(const std::string& label, const std::string& outcome, bool succeeded) {
    errSynchronousMsg_ += label + ":" + outcome + "\n";
    if (succeeded) ++successCount_;
}

void SynchronousSent::sendSynchronous_Content_ImageData(const ns::Value& targets, const std::string& text,
                                                        const std::optional<ns::Bytes>& imageData) {
    // One object serves all targets. A null pointer means a post without a picture, which the
    // senders treat differently from a picture that cannot be read.
    const std::shared_ptr<UploadForms> picture = imageData ? UploadForms::of(*imageData) : nullptr;
    std::set<std::pair<Bound, std::string>> sent;
    for (const ns::Value& target : targets.items()) {
        ns::Value record;
        const Bound bound = searchAccount(target, &record);
        const std::string label = labelOf(record, target);
        // An account is known by the service it was found in and the target's bid, so (kTencent,
        // "2") is posted to once and its repeat gets no report line. Unbound targets skip this
        // test, and each of them reports a failure.
        if (bound != kUnbound && !sent.emplace(bound, SynchronousAccountList::bidOf(target)).second) continue;
        // Failure is the starting value, so a sender that returns false, an unbound target and a
        // general exception all report it without further code.
        std::string outcome = SentOutcome::kFailed;
        bool succeeded = false;
        try {
            switch (bound) {
                case kSina:
                case kTencent:
                    succeeded = sendWeiboImmediately_ImageData_nType_Account(
                        text, picture.get(), bound == kSina ? kSinaCode : kTencentCode, record);
                    break;
                case kNetEase: succeeded = setEaseWeibo_ImageData_Account(text, picture.get(), record); break;
                case kSohu: succeeded = setSohuWeibo_ImageData_Account(text, picture.get(), record); break;
                case kUnbound: break;
            }
        } catch (const ServerSideException& e) {
            // Only this exception carries an error code that can be put into words for the user,
            // so it has to be caught before std::exception.
            outcome = SentOutcome::sinaFailure(e.error) + "！";
        } catch (const std::exception& e) {
            ns::log::warn("broadcast: a target failed: {}", e.what());
        } catch (...) {
            ns::log::warn("broadcast: a target failed");
        }
        if (succeeded) outcome = SentOutcome::kSent;
        appendLine(label, outcome, succeeded);
    }
}

bool SynchronousSent::sendWeiboImmediately_ImageData_nType_Account(const std::string& text,
                                                                   UploadForms* picture, int nType,
                                                                   const ns::Value& record) {
    // An unreadable picture fails the target instead of letting the text go out alone.
    if (picture && !picture->image()) return false;
    // A record whose own type is not of the service it is bound to gets no client.
    if (!setWeiboTools(record) || (nType == kSinaCode ? !sinaWeibo2_ : !tencentWeibo_)) return false;
    // Without a place both values become 200, so an unset 0, 0 is not sent as a real position.
    const double latitude = hasPlace() ? dlat : 200.0;
    const double longitude = hasPlace() ? dlon : 200.0;
    if (nType == kSinaCode) {
        sinaWeibo20& client = *sinaWeibo2_;
        if (picture)
            client.statusUpload_pic_latitude_longitude(text, picture->jpeg(), latitude, longitude);
        else
            client.statusUpdate_inReplyToStatusId_latitude_longitude(text, 0, latitude, longitude);
        // Getting here counts as sent. A failure has to arrive as an exception, which the calling
        // loop turns into the target's outcome.
        return true;
    }
    QQWeibo& client = *tencentWeibo_;
    if (picture) {
        // The Tencent client takes a file path and not bytes. An empty path means there is no file
        // to send, so the target fails.
        const std::string path = picture->pngFile();
        if (path.empty()) return false;
        // Longitude comes before latitude in the Tencent calls, the reverse of the Sina ones. Both
        // are doubles, so the compiler would not notice a swap.
        return hasPlace() ? client.sendWeibowithPicAddress_Pic_Longitude_Latitude(text, path, longitude, latitude)
                          : client.sendWeibowithPic_Pic(text, path);
    }
    return hasPlace() ? client.sendWeiboWithAddress_Longitude_Latitude(text, longitude, latitude) : client.sendWeibo(text);
}

bool SynchronousSent::setEaseWeibo_ImageData_Account(const std::string& text, UploadForms* picture,
                                                     const ns::Value& record) {
    if (picture && !picture->image()) return false;
    EaseWeibo client;
    identifyMultiPlat(client, "netease", record);
    // NetEase gets the picture's original bytes. An empty string stands for no picture, so one
    // call covers both kinds of post.
    return client.statusUpload_pic(text, picture ? asString(picture->original()) : std::string());
}

bool SynchronousSent::setSohuWeibo_ImageData_Account(const std::string& text, UploadForms* picture,
                                                     const ns::Value& record) {
    if (picture && !picture->image()) return false;
    SohuWeibo client;
    identifyMultiPlat(client, "sohu", record);
    // Sohu gets the JPEG form where NetEase gets the original bytes.
    return client.statusUpload_pic(text, picture ? picture->jpeg() : std::string());
}

// Returns the address of the uploaded picture, or nothing. If the bytes do not yield an image, no
// upload is tried. Otherwise the image goes up as JPEG at quality 0.5 and the result of Service is
// passed on.
std::optional<std::string> SynchronousSent::sendImage_nType(const ns::Bytes& imageData, int nType) {
    const auto forms = UploadForms::of(imageData);
    const auto& prepared = forms->image();
    if (!prepared) return std::nullopt;
    return Service::sentPic_nType(prepared->jpegData(0.5), nType);
}

void SynchronousSent::sendSynchronousTime_Content_ImageData_DateTime(const ns::Value& targets,
                                                                     const std::string& text,
                                                                     const std::optional<ns::Bytes>& imageData,
                                                                     double dateTime) {
    // An address already in libraryUrl_ takes precedence, and then the image bytes are not
    // uploaded at all.
    std::optional<std::string> picturePath = libraryUrl_;
    bool uploadFailed = false;
    if (imageData && !picturePath) {
        // The picture goes up once, under the Tencent address, for every target.
        picturePath = sendImage_nType(*imageData, kTencentCode);
        // Set only when an upload was needed and gave no address. A post without a picture also
        // has no address, but it must still go out.
        uploadFailed = !picturePath;
    }
    std::set<std::pair<Bound, std::string>> sent;
    for (const ns::Value& target : targets.items()) {
        ns::Value record;
        const Bound bound = searchAccount(target, &record);
        const std::string label = labelOf(record, target);
        if (bound != kUnbound && !sent.emplace(bound, SynchronousAccountList::bidOf(target)).second) continue;
        // Only Sina and Tencent posts can be timed. This test comes before the upload test, so a
        // NetEase, Sohu or unbound target reports a plain failure even when the upload failed as
        // well.
        if (bound != kSina && bound != kTencent) {
            appendLine(label, SentOutcome::kFailed, false);
            continue;
        }
        // The picture is shared, so one failed upload fails every remaining Sina and Tencent
        // target. None of them is scheduled with the text alone.
        if (uploadFailed) {
            appendLine(label, SentOutcome::kNetwork, false);
            continue;
        }
        std::string outcome = SentOutcome::kFailed;
        bool succeeded = false;
        try {
            // The callee replaces the outcome with its own message. If it throws before doing so,
            // the failure text set above remains. A missing picture is passed as an empty address.
            succeeded = sendWeiboTiming_Content_ImageUrl_nType_SetDate(
                ::text(record["name"]), text, picturePath.value_or(""), bound == kSina ? kSinaCode : kTencentCode,
                dateTime, &outcome);
        } catch (const std::exception& e) {
            ns::log::warn("timed broadcast: a target failed: {}", e.what());
        } catch (...) {
            ns::log::warn("timed broadcast: a target failed");
        }
        appendLine(label, outcome, succeeded);
    }
}

// The outcome pointer is written without a null check on success and failure alike, so the caller
// must supply one.
bool SynchronousSent::sendWeiboTiming_Content_ImageUrl_nType_SetDate(const std::string& account,
                                                                     const std::string& text,
                                                                     const std::string& imageUrl, int nType,
                                                                     double dateTime, std::string* outcome) {
    // The moment is converted by onServer before it is split, because date, hour and minute are
    // sent separately and a shift in the hour can also change the date.
    const TimedMoment moment = TimedMoment::fromDate(dateTime).onServer();
    std::string error;
    const bool stored = Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
        account, text, imageUrl, moment.date(), moment.hour(), moment.minute(), nType, "1", &error);
    *outcome = stored ? "定时发送成功" : error;
    return stored;
}
