/*
 * Builds a picture's full address from the configured image host and its path, and the thumbnail's
 * by adding a suffix.
 */
#include "Classes/Menu/KTPhotoBrowser/KTPhotoBrowserDataSource.h"

#include "Settings/BuildSettings.h"

PictureEntry pictureEntry(const std::string& path, const std::string& pid) {
    const std::string full = BuildSettings::shared().string("product_image_host") + "/attachment/weibo/" + path;
    return {full, full + ".thumb.jpg", pid};
}
