#include "services/DownloadLimits.h"

#include "foundation/Configuration.h"

namespace kit {

double serviceDeadlineSeconds(std::size_t sentBytes) {
    return ns::configuration().downloadDeadlineSeconds + static_cast<double>(sentBytes) / kSlowestUploadBytesPerSecond;
}

ns::UrlResponse sendServiceRequest(ns::UrlRequest request) {
    request.maxBodyBytes = kMaxReplyBytes;
    request.deadlineSeconds = serviceDeadlineSeconds(request.body.size());
    return ns::UrlLoader::send(request);
}

}  // namespace kit
