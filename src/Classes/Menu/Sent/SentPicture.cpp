#include "Classes/Menu/Sent/SentPicture.h"

#include "Settings/BuildSettings.h"
#include "Share_Logic/GlobalMethods.h"
#include "foundation/Files.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"

gfx::Image::Ptr SentPicture::prepared(const ns::Bytes& data) {
    const auto image = gfx::Image::decode(std::span<const std::uint8_t>(data));
    return image ? GlobalMethods::rotateImage(*image) : nullptr;
}

std::optional<ns::Bytes> SentPicture::download(const std::string& url) {
    if (!ns::isWebAddress(url)) return std::nullopt;
    ns::UrlRequest request;
    request.url = url;
    request.timeoutSeconds = 15;
    request.shouldFollowRedirect = [](const std::string& next) { return ns::isWebAddress(next); };
    const auto response = ns::UrlLoader::send(request);
    if (response.status != 200 || response.body.empty() || response.body.size() > kMaxBytes) return std::nullopt;
    if (!gfx::Image::decode(std::string_view(response.body))) return std::nullopt;
    return ns::Bytes(response.body.begin(), response.body.end());
}

std::optional<std::string> SentPicture::libraryPath(const std::string& url) {
    const std::string host = BuildSettings::shared().string("product_image_host");
    if (host.empty()) return std::nullopt;
    const std::string prefix = host + "/attachment/";
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return url.substr(prefix.size());
}

TemporaryPicture::TemporaryPicture(const gfx::Image& image) : TemporaryPicture(image.pngData()) {}

TemporaryPicture::TemporaryPicture(std::span<const std::uint8_t> bytes) {
    const std::string path = ns::uniqueTemporaryPath("picture-", ".png");
    if (ns::writeFileAtomically(path, bytes)) path_ = path;
}

TemporaryPicture::~TemporaryPicture() {
    if (!path_.empty()) ns::removeItem(path_);
}
