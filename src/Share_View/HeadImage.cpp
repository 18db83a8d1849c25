#include "Share_View/HeadImage.h"

#include "Share_Logic/Photo.h"
#include "foundation/Configuration.h"
#include "foundation/LruCache.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TestingReset.h"
#include "ui/Application.h"

namespace {

// Rounded avatars by address, so that a row built again shows its avatar without drawing it again. Main thread
// only; within the pictures' budget, the least recently shown going first, and all of them on a memory warning.
class RoundedAvatars {
public:
    RoundedAvatars()
        : memoryWarning_(ns::NotificationCenter::defaultCenter().addObserver(
              ui::kApplicationDidReceiveMemoryWarningNotification, [this](const ns::Notification&) { avatars_.clear(); })) {}
    static RoundedAvatars& shared() {
        static ns::SharedInstance<RoundedAvatars> avatars([] { return std::make_unique<RoundedAvatars>(); });
        return avatars.get();
    }
    gfx::Image::Ptr find(const std::string& url) {
        const gfx::Image::Ptr* kept = avatars_.find(url);
        return kept ? *kept : nullptr;
    }
    void keep(const std::string& url, gfx::Image::Ptr avatar) {
        const std::size_t bytes = avatar->pixelBytes();
        avatars_.insert(url, std::move(avatar), bytes);
    }

private:
    ns::LruCache<std::string, gfx::Image::Ptr> avatars_{ns::budgets().pictureBytes};
    ns::ObserverToken memoryWarning_;
};

}  // namespace

HeadImage::~HeadImage() { kit::DataCache::shared().cancelForDelegate(this); }

void HeadImage::downloadWithURL_placeholderImage(const std::string& url, gfx::Image::Ptr placeholder) {
    kit::DataCache::shared().cancelForDelegate(this);
    decoding_.cancel();
    if (auto kept = RoundedAvatars::shared().find(url)) {
        url_.clear();
        setImage(std::move(kept));
        return;
    }
    url_ = url;
    setImage(std::move(placeholder));
    kit::DataCache::shared().requestURL(url, sharedAs<kit::DataCacheDelegate>(),
                                        {.useCache = true, .retryFailed = true});
}

// The ticket goes with the view and with its next avatar, so an answer is for the address the view waits for.
void HeadImage::webDataManager_didFinishWithData_isCache(const std::string& url,
                                                         const std::shared_ptr<const std::string>& data, bool) {
    const gfx::Size avatar{kAvatarPixels, kAvatarPixels};
    const auto rounded = [avatar](const gfx::Image& picture) { return Photo::createRoundedRectImage_size(picture, avatar); };
    decoding_ = gfx::PictureDecoder::shared().decodeLater(data, {avatar, 1, {}, rounded},
                                                          [this, url](gfx::PictureDecoder::Result result) {
                                                              // Kept bytes that are no picture, or one cut short,
                                                              // would stand in for the avatar forever; the next
                                                              // view asks again.
                                                              if (result.unusable)
                                                                  kit::DataCache::shared().removeURL(url);
                                                              if (!result.image) return;
                                                              if (!result.unusable)
                                                                  RoundedAvatars::shared().keep(url, result.image);
                                                              if (url_ == url) setImage(std::move(result.image));
                                                          });
}
