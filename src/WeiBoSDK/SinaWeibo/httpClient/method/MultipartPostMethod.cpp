/*
 * Renders each added part to bytes and wraps them all in one form body whose content type heads
 * the request.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/method/MultipartPostMethod.h"

#include "services/MultipartForm.h"

void MultipartPostMethod::addPart(std::shared_ptr<PartBase> part) {
    if (part) parts.push_back(std::move(part));
}

PreparedRequest MultipartPostMethod::prepareRequestWithURL(const std::string& url) const {
    std::vector<std::string> data;
    for (const auto& part : parts) data.push_back(part->toData());
    kit::MultipartForm form = kit::multipartForm(data);
    PreparedRequest request{"POST", url, {}, std::move(form.body)};
    request.headers.set("Content-Type", form.contentType);
    // An entry named exactly "Content-Type" would replace the form's own value in place.
    for (const auto& [name, value] : headers) request.headers.set(name, value);
    return request;
}
