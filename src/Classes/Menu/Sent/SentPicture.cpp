/*
 * Turns a post's picture, given as encoded bytes or already decoded, into the forms an upload
 * sends: an upright image of limited size, its JPEG and PNG bytes, and a PNG file. Bytes are
 * examined before they are decoded, so that the decode size can be fitted to a memory budget. A
 * process-wide list of weak pointers lets callers with equal bytes and equal quality share one set
 * of forms. Each form is made under its own once flag; the JPEG, PNG and file ask for the prepared
 * image, and that may ask for the original bytes, so the waits run in one direction.
 */
#include "Classes/Menu/Sent/SentPicture.h"

#include <algorithm>
#include <cmath>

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
#include "graphics/PictureDecoder.h"
#include "graphics/PictureMemory.h"
#include "services/DownloadLimits.h"

namespace {

std::string_view asText(const ns::Bytes& data) { return {reinterpret_cast<const char*>(data.data()), data.size()}; }

// `fit` (zero: whole) narrowed, where a picture of `examined`'s size decoded to it would hold more than the decoder
// may, to the largest box with its proportions that it may hold.
gfx::Size withinDecodeBudget(gfx::Size fit, const gfx::PictureDecoder::Result& examined) {
    const gfx::Size natural = examined.size;
    // The scale that brings the picture into `fit`, capped at 1 so that a small picture is not
    // counted as enlarged.
    const double share =
        fit.width > 0 && fit.height > 0 ? std::min({1.0, fit.width / natural.width, fit.height / natural.height}) : 1.0;
    const double pixels = std::ceil(natural.width * share) * std::ceil(natural.height * share);
    const double room = double(gfx::PictureDecoder::kMostDecodeBytes) - double(examined.decodeBytes);
    // With no room at all no box would help, so `fit` goes on as it is and the outcome is the
    // decoder's.
    if (room <= 0 || pixels * 4 <= room) return fit;
    // Bytes grow with the square of the scale, hence the root. A 4000 × 3000 picture taken whole
    // needs 48,000,000 bytes; with room for 12,000,000 the ratio is 0.25 and the scale 0.5, which
    // gives 1999 × 1499 below.
    const double narrowed = share * std::sqrt(room / 4 / pixels);
    // Rounding down and taking one more off leaves slack for a decoder that rounds up. The floor
    // of 1 matters because a zero size would ask for the whole picture.
    return {std::max(1.0, std::floor(natural.width * narrowed) - 1),
            std::max(1.0, std::floor(natural.height * narrowed) - 1)};
}

}  // namespace

gfx::Image::Ptr SentPicture::prepared(const ns::Bytes& data) {
    const std::string_view bytes = asText(data);
    const auto examined = gfx::PictureDecoder::examine(bytes);
    if (!examined.shown()) return nullptr;
    const auto decoded = gfx::PictureDecoder::decode(
        bytes, withinDecodeBudget(GlobalMethods::rotateImageNeeds(examined.size), examined));
    return decoded.image ? GlobalMethods::rotateImage(*decoded.image) : nullptr;
}

std::optional<ns::Bytes> SentPicture::download(const std::string& url) {
    if (!ns::isWebAddress(url)) return std::nullopt;
    ns::UrlRequest request;
    request.url = url;
    request.timeoutSeconds = 15;
    request.waitForReply = false;
    request.deadlineSeconds = ns::configuration().downloadDeadlineSeconds;
    request.maxBodyBytes = kit::kMaxPictureBytes;
    // Each redirect has to pass the same test as the first address, or a web address could lead on
    // to another scheme.
    request.shouldFollowRedirect = [](const std::string& next) { return ns::isWebAddress(next); };
    const auto response = ns::UrlLoader::send(request);
    if (response.status != 200 || response.body.empty()) return std::nullopt;
    // Its structure and header only: the picture is decoded once, when it is prepared for its upload. A body cut
    // short would be sent as far as it goes.
    const auto examined = gfx::PictureDecoder::examine(response.body);
    if (!examined.shown() || examined.unusable) return std::nullopt;
    return ns::Bytes(response.body.begin(), response.body.end());
}

std::optional<std::string> SentPicture::libraryPath(const std::string& url) {
    const std::string host = BuildSettings::shared().string("product_image_host");
    // Without a host the prefix would shrink to "/attachment/" and match addresses that name no
    // host.
    if (host.empty()) return std::nullopt;
    const std::string prefix = host + "/attachment/";
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // The address escapes the path; the product server is given the path itself, within the attachment folder.
    const auto path = ns::percentDecode(url.substr(prefix.size()));
    if (!path) return std::nullopt;
    // Checked after decoding, so that "%2E%2E" is caught as ".." and an escaped slash counts as a
    // separator.
    for (const std::string& segment : ns::splitText(*path, "/"))
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    return path;
}

TemporaryPicture::TemporaryPicture(const gfx::Image& image) : TemporaryPicture(image.pngData()) {}

TemporaryPicture::TemporaryPicture(std::span<const std::uint8_t> bytes) {
    const std::string path = ns::uniqueTemporaryPath(kPrefix, kSuffix);
    // The path is kept only once the file is written: an empty path tells callers of the failure
    // and tells the destructor that there is nothing to remove.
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

// The forms made and still held (by a composer that prepared its picture ahead, by a send under way), so that a
// picture is decoded once for all its uses; they go when their holders let them go.
ns::Guarded<std::vector<std::weak_ptr<UploadForms>>>& heldForms() {
    static auto* forms = [] {
        // Never destroyed: workers may outlive exit.
        auto* made = new ns::Guarded<std::vector<std::weak_ptr<UploadForms>>>();
        ns::registerTestingReset([made] { made->set({}); });
        return made;
    }();
    return *forms;
}

}  // namespace

std::shared_ptr<UploadForms> UploadForms::of(const ns::Bytes& data) {
    const auto quality = pictureQuality();
    // Search and insertion happen in one update, so two threads asking for the same bytes at once
    // get the same forms. Expired entries are swept here too, which keeps the list from growing
    // with every picture.
    return heldForms().update([&](std::vector<std::weak_ptr<UploadForms>>& held) {
        std::erase_if(held, [](const std::weak_ptr<UploadForms>& forms) { return forms.expired(); });
        for (const auto& weak : held)
            if (auto forms = weak.lock(); forms && forms->matches(data, quality)) return forms;
        auto made = std::make_shared<UploadForms>(data, quality);
        held.push_back(made);
        return made;
    });
}

std::shared_ptr<UploadForms> UploadForms::prepareAhead(const ns::Bytes& data) {
    auto forms = of(data);
    // The worker holds its own reference, so the forms outlive a caller that drops the handle
    // early and go when the work ends.
    ns::startWorker([forms] {
        forms->jpeg();
        forms->pngFile();
    });
    return forms;
}

std::shared_ptr<UploadForms> UploadForms::prepareAhead(gfx::Image::Ptr picture, bool bytesOnly) {
    auto forms = std::make_shared<UploadForms>(std::move(picture), pictureQuality());
    // Listed before the bytes exist; `matches` passes over the entry until they do.
    heldForms().update([&](std::vector<std::weak_ptr<UploadForms>>& held) { held.push_back(forms); });
    ns::startWorker([forms, bytesOnly] {
        // Both of these read the handed-over picture, so they must come before it is let go. With
        // `bytesOnly`, a later `image()` decodes the JPEG bytes instead.
        forms->original();
        if (!bytesOnly) forms->image();
        // The other forms come from these.
        forms->letGoOfPicture();
        if (!bytesOnly) {
            forms->jpeg();
            forms->pngFile();
        }
        gfx::PictureMemory::returnFreed();
    });
    return forms;
}

UploadForms::UploadForms(ns::Bytes data, std::pair<int, int> quality)
    : data_(std::move(data)), dataMade_(true), quality_(quality) {
    // Spends the flag: the bytes are here already, and `original()` is to return them without
    // running its maker.
    std::call_once(dataMadeOnce_, [] {});
}

UploadForms::UploadForms(gfx::Image::Ptr picture, std::pair<int, int> quality)
    : dataMade_(false), quality_(quality), picture_(std::move(picture)) {}

bool UploadForms::matches(const ns::Bytes& data, std::pair<int, int> quality) const {
    // Bytes still being made are nobody's yet.
    return quality_ == quality && dataMade_ && data_ == data;
}

gfx::Image::Ptr UploadForms::handedOver() const {
    // The lock covers just the copying of the pointer. The caller's copy keeps the picture alive
    // through a long encode, even if it is let go meanwhile.
    std::lock_guard lock(pictureMutex_);
    return picture_;
}

void UploadForms::letGoOfPicture() {
    // Declared before the lock so that it is destroyed after it: the pixels are freed with the
    // mutex already released.
    gfx::Image::Ptr picture;
    std::lock_guard lock(pictureMutex_);
    picture_.swap(picture);
}

const ns::Bytes& UploadForms::original() {
    std::call_once(dataMadeOnce_, [this] {
        if (const auto picture = handedOver()) data_ = picture->jpegData(1.0);
        // Set last, and also when there was nothing to encode; the bytes then stay empty for good.
        dataMade_ = true;
    });
    return data_;
}

const gfx::Image::Ptr& UploadForms::image() {
    std::call_once(imageMade_, [this] {
        const auto picture = handedOver();
        // The decoded picture is preferred, which spares a decode of its own JPEG. Once it has
        // been let go, its bytes have been made, so `original()` can stand in.
        image_ = picture ? GlobalMethods::rotateImage(*picture) : SentPicture::prepared(original());
    });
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
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::string none;
    // Written straight from the picture: the PNG's bytes are not kept beside the file.
    std::call_once(pngFileMade_, [this] {
        if (const auto& prepared = image()) pngFile_ = std::make_unique<TemporaryPicture>(*prepared);
    });
    // The object exists even when its file could not be written, hence the second test.
    return pngFile_ && !pngFile_->path().empty() ? pngFile_->path() : none;
}
