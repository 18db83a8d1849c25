#include "Share_View/HeadImage.h"

#include "Share_Logic/Photo.h"

HeadImage::~HeadImage() { kit::DataCache::shared().cancelForDelegate(this); }

void HeadImage::downloadWithURL_placeholderImage(const std::string& url, gfx::Image::Ptr placeholder) {
    setImage(std::move(placeholder));
    kit::DataCache::shared().requestURL(url, sharedAs<kit::DataCacheDelegate>(),
                                        {.useCache = true, .retryFailed = true});
}

void HeadImage::webDataManager_didFinishWithData_isCache(const std::string& url, const std::string& data, bool) {
    const auto picture = gfx::Image::decode(data);
    if (!picture) {
        // Kept bytes that are no picture would stand in for the avatar forever; the next view asks again.
        kit::DataCache::shared().removeURL(url);
        return;
    }
    if (auto rounded = Photo::createRoundedRectImage_size(*picture, {kAvatarPixels, kAvatarPixels}))
        setImage(std::move(rounded));
}
