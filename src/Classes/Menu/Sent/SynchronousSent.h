#pragma once

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

class QQWeibo;
class UploadForms;
class sinaWeibo20;

// Sends one post to every account of a broadcast target list, one after the other in stored order, and writes one
// result line per target ("<label>:<outcome>\n") into errSynchronousMsg; an account listed twice (the same service
// and "bid") is sent once. Each target is resolved by its "bid" to
// the live bound record, and posted through a client made for it alone from that record's credentials and its
// selected posting identity (the built-in identity when none is selected); no target posts with another's tokens.
// It runs on the worker of a send and blocks for each request; nothing it calls ends the broadcast early.
class SynchronousSent {
public:
    SynchronousSent();
    ~SynchronousSent();
    // The result of resolving a target.
    enum Bound { kUnbound = -1, kSina = 1, kTencent = 2, kNetEase = 3, kSohu = 4 };

    // The immediate broadcast, with the place dlat/dlon (200.0 for none).
    void sendSynchronous_Content_ImageData(const ns::Value& targets, const std::string& text,
                                           const std::optional<ns::Bytes>& imageData);
    // The timed broadcast at the moment (seconds since 1970): the picture is uploaded once (unless libraryUrl
    // names one already on the image host), then one timed post per Sina or Tencent target is stored.
    void sendSynchronousTime_Content_ImageData_DateTime(const ns::Value& targets, const std::string& text,
                                                        const std::optional<ns::Bytes>& imageData, double dateTime);

    // The service of a target by its "bid" in the bound lists (its own service's first, then Sina, Tencent,
    // NetEase, Sohu); `record` receives the live bound record.
    static Bound searchAccount(const ns::Value& target, ns::Value* record = nullptr);
    // The posting identity a Sina or Tencent account posts with: its selected one, else the built-in one with the
    // account's own token.
    static ns::Value getAccountSources(const ns::Value& record);
    // Makes the engine's Sina (API version 2) or Tencent client afresh for the account record ("type" "QQ":
    // Tencent) and gives it the account's posting identity; false, with no client left, when there is none.
    bool setWeiboTools(const ns::Value& record);
    // The clients the last Sina and Tencent targets set; null before any.
    const sinaWeibo20* sinaWeibo2() const { return sinaWeibo2_.get(); }
    const QQWeibo* tencentWeibo() const { return tencentWeibo_.get(); }
    // Stores the picture (turned upright, JPEG of quality 0.5) on the product's image host for platform code
    // `nType`; its path there, or nothing when it does not decode or the upload fails.
    static std::optional<std::string> sendImage_nType(const ns::Bytes& imageData, int nType);

    const std::string& errSynchronousMsg() const { return errSynchronousMsg_; }
    // How many targets the post reached.
    int successCount() const { return successCount_; }

    // The picture's path on the image host ("weibo/…") for a timed broadcast; none by default.
    const std::optional<std::string>& libraryUrl() const { return libraryUrl_; }
    void setLibraryUrl(std::optional<std::string> path) { libraryUrl_ = std::move(path); }
    double dlat = 200.0;
    double dlon = 200.0;

private:
    // The picture of a broadcast, prepared once for all its targets; null for a post without one.
    bool sendWeiboImmediately_ImageData_nType_Account(const std::string& text, UploadForms* picture, int nType,
                                                      const ns::Value& record);
    bool setEaseWeibo_ImageData_Account(const std::string& text, UploadForms* picture, const ns::Value& record);
    bool setSohuWeibo_ImageData_Account(const std::string& text, UploadForms* picture, const ns::Value& record);
    bool sendWeiboTiming_Content_ImageUrl_nType_SetDate(const std::string& account, const std::string& text,
                                                        const std::string& imageUrl, int nType, double dateTime,
                                                        std::string* outcome);
    void appendLine(const std::string& label, const std::string& outcome, bool succeeded);
    bool hasPlace() const;

    std::string errSynchronousMsg_;
    std::unique_ptr<sinaWeibo20> sinaWeibo2_;
    std::unique_ptr<QQWeibo> tencentWeibo_;
    int successCount_ = 0;
    std::optional<std::string> libraryUrl_;
};
