#include "Classes/Menu/Sent/SentPicture.h"

#include "Settings/BuildSettings.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Guarded.h"
#include "foundation/RunLoop.h"
#include "foundation/Text.h"
#include "foundation/TestingReset.h"
#include "foundation/Url.h"
#include "foundation/UrlLoader.h"
#include "services/DownloadLimits.h"

gfx::Image::Ptr SentPicture::prepared(const ns::Bytes& data) {
    const auto image = gfx::Image::decode(std::span<const std::uint8_t>(data));
    return image ? GlobalMethods::rotateImage(*image) : nullptr;
}

std::optional<ns::Bytes> SentPicture::download(const std::string& url) {
    if (!ns::isWebAddress(url)) return std::nullopt;
    ns::UrlRequest request;
    request.url = url;
    request.timeoutSeconds = 15;
    request.waitForReply = false;
    request.deadlineSeconds = ns::configuration().downloadDeadlineSeconds;
    request.maxBodyBytes = kit::kMaxPictureBytes;
    request.shouldFollowRedirect = [](const std::string& next) { return ns::isWebAddress(next); };
    const auto response = ns::UrlLoader::send(request);
    if (response.status != 200 || response.body.empty()) return std::nullopt;
    if (!gfx::Image::decode(std::string_view(response.body))) return std::nullopt;
    return ns::Bytes(response.body.begin(), response.body.end());
}

std::optional<std::string> SentPicture::libraryPath(const std::string& url) {
    const std::string host = BuildSettings::shared().string("product_image_host");
    if (host.empty()) return std::nullopt;
    const std::string prefix = host + "/attachment/";
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // The address escapes the path; the product server is given the path itself, within the attachment folder.
    const auto path = ns::percentDecode(url.substr(prefix.size()));
    if (!path) return std::nullopt;
    for (const std::string& segment : ns::splitText(*path, "/"))
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    return path;
}

TemporaryPicture::TemporaryPicture(const gfx::Image& image) : TemporaryPicture(image.pngData()) {}

TemporaryPicture::TemporaryPicture(std::span<const std::uint8_t> bytes) {
    const std::string path = ns::uniqueTemporaryPath(kPrefix, kSuffix);
    if (ns::writeScratchFile(path, bytes)) path_ = path;
}

TemporaryPicture::~TemporaryPicture() {
    if (!path_.empty()) ns::removeItem(path_);
}

void TemporaryPicture::removeLeftFiles(std::filesystem::file_time_type before) {
    ns::removeTemporaryFiles(kPrefix, kSuffix, before);
}

namespace {

std::pair<int, int> pictureQuality() {
    const auto data = OverallData::sharedOverallData();
    return {data->nPicQuality_width(), data->nPicQuality_height()};
}

// The forms prepared for the picture attached last; held by its composer, so they go when it lets them go.
ns::Guarded<std::weak_ptr<UploadForms>>& attachedForms() {
    static auto* forms = [] {
        auto* made = new ns::Guarded<std::weak_ptr<UploadForms>>();  // never destroyed: workers may outlive exit
        ns::registerTestingReset([made] { made->set({}); });
        return made;
    }();
    return *forms;
}

}  // namespace

std::shared_ptr<UploadForms> UploadForms::of(const ns::Bytes& data) {
    const auto quality = pictureQuality();
    if (auto forms = attachedForms().get().lock(); forms && forms->matches(data, quality)) return forms;
    return std::make_shared<UploadForms>(data, quality);
}

std::shared_ptr<UploadForms> UploadForms::prepareAhead(const ns::Bytes& data) {
    auto forms = of(data);
    attachedForms().set(forms);
    ns::startWorker([forms] {
        forms->jpeg();
        forms->pngFile();
    });
    return forms;
}

bool UploadForms::matches(const ns::Bytes& data, std::pair<int, int> quality) const {
    return quality_ == quality && data_ == data;
}

const gfx::Image::Ptr& UploadForms::image() {
    std::call_once(imageMade_, [this] { image_ = SentPicture::prepared(data_); });
    return image_;
}

const std::string& UploadForms::jpeg() {
    std::call_once(jpegMade_, [this] {
        if (const auto& prepared = image()) {
            const ns::Bytes jpeg = prepared->jpegData(1.0);
            jpeg_.assign(jpeg.begin(), jpeg.end());
        }
    });
    return jpeg_;
}

const ns::Bytes& UploadForms::png() {
    std::call_once(pngMade_, [this] {
        if (const auto& prepared = image()) png_ = prepared->pngData();
    });
    return png_;
}

const std::string& UploadForms::pngFile() {
    static const std::string none;
    std::call_once(pngFileMade_, [this] {
        if (!png().empty()) pngFile_ = std::make_unique<TemporaryPicture>(png_);
    });
    return pngFile_ ? pngFile_->path() : none;
}
