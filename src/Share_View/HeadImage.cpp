#include "Share_View/HeadImage.h"

#include "Share_Logic/Photo.h"
#include "Share_View/ScreenWork.h"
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

void HeadImage::webDataManager_didFinishWithData_isCache(const std::string& url, const std::string& data, bool) {
    runOnWorkerThenMain(
        sharedAs<HeadImage>(),
        [data] {
            const auto picture = gfx::Image::decode(data);
            return picture ? Photo::createRoundedRectImage_size(*picture, {kAvatarPixels, kAvatarPixels}) : nullptr;
        },
        [url](HeadImage& view, gfx::Image::Ptr rounded) {
            if (!rounded) {
                // Kept bytes that are no picture would stand in for the avatar forever; the next view asks again.
                kit::DataCache::shared().removeURL(url);
                return;
            }
            RoundedAvatars::shared().keep(url, rounded);
            if (view.url_ == url) view.setImage(std::move(rounded));
        });
}
