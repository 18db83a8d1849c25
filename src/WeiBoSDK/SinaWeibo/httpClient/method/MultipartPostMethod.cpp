#include "WeiBoSDK/SinaWeibo/httpClient/method/MultipartPostMethod.h"

#include "foundation/Crypto.h"

namespace {
constexpr std::string_view kBoundaryAlphabet = "-_1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

void MultipartPostMethod::addPart(std::shared_ptr<PartBase> part) {
    if (part) parts.push_back(std::move(part));
}

std::string MultipartPostMethod::generateBoundary() {
    const auto length = ns::randomInteger(30, 40);
    std::string boundary;
    for (std::uint64_t i = 0; i < length; ++i)
        boundary += kBoundaryAlphabet[ns::randomInteger(0, kBoundaryAlphabet.size() - 1)];
    return boundary;
}

std::string MultipartPostMethod::bodyWithBoundary(const std::string& boundary) const {
    std::string body;
    for (const auto& part : parts) body += "--" + boundary + "\r\n" + part->toData();
    body += "--" + boundary + "--\r\n";
    return body;
}

PreparedRequest MultipartPostMethod::prepareRequestWithURL(const std::string& url) const {
    const std::string boundary = generateBoundary();
    PreparedRequest request{"POST", url, {}, bodyWithBoundary(boundary)};
    request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    for (const auto& [name, value] : headers) request.headers.set(name, value);
    return request;
}
