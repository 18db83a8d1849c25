/*
 * Builds a photo and keeps its address only when that is a well-formed web address.
 */
#include "Share_View/ImageShowView/MyPhoto.h"

#include "foundation/Url.h"

MyPhoto::MyPhoto(const std::string& url, std::optional<std::string> name, gfx::Image::Ptr image)
    : image(std::move(image)), caption_(std::move(name)) {
    if (ns::isWebAddress(url) && ns::parseUrl(url)) url_ = url;
}
