#pragma once

#include <string>

#include "graphics/Image.h"
#include "graphics/PictureDecoder.h"
#include "services/DataCache.h"
#include "ui/ImageView.h"

// A user's avatar: the placeholder at once, then the picture fetched through the data download-and-cache,
// decoded by the picture decoder and redrawn 50 × 50 with rounded corners on its worker. The view's frame decides its size on screen.
// Used on the main thread.
class HeadImage : public ui::ImageView, public kit::DataCacheDelegate {
public:
    using ui::ImageView::ImageView;  // initWithFrame:
    ~HeadImage() override;

    // Shows an avatar drawn before at once; else the placeholder, and starts the fetch; a failed fetch or bytes
    // that are no picture leave the placeholder.
    void downloadWithURL_placeholderImage(const std::string& url, gfx::Image::Ptr placeholder);
    // Shows the rounded avatar once drawn, unless the view was given another address meanwhile.
    void webDataManager_didFinishWithData_isCache(const std::string& url,
                                                  const std::shared_ptr<const std::string>& data, bool isCache);

    static constexpr double kAvatarPixels = 50;

private:
    std::string url_;  // the address whose avatar the view waits for
    gfx::PictureDecoder::Ticket decoding_;

    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data,
                               bool fromCache) override {
        webDataManager_didFinishWithData_isCache(url, data, fromCache);
    }
};
