#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/PartBase.h"

#include <memory>
#include <vector>

// A multipart form post of the added parts, in the order added; it never reads the form.
class MultipartPostMethod : public BaseMethod {
public:
    void addPart(std::shared_ptr<PartBase> part);
    PreparedRequest prepareRequestWithURL(const std::string& url) const override;

    // 30 to 40 characters of "-_", digits and letters, drawn from the platform's random bytes.
    static std::string generateBoundary();
    // The body for a given boundary: each part after its delimiter, then the closing delimiter.
    std::string bodyWithBoundary(const std::string& boundary) const;

    std::vector<std::shared_ptr<PartBase>> parts;
};
