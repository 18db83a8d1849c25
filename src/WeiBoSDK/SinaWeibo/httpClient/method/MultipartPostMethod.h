#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/method/BaseMethod.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/PartBase.h"

#include <memory>
#include <vector>

// A multipart form post of the added parts, in the order added, under a boundary that occurs in none of them; it
// never reads the form.
class MultipartPostMethod : public BaseMethod {
public:
    void addPart(std::shared_ptr<PartBase> part);
    PreparedRequest prepareRequestWithURL(const std::string& url) const override;

    std::vector<std::shared_ptr<PartBase>> parts;
};
