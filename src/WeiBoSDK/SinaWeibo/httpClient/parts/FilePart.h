#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/parts/PartBase.h"

// The picture of an upload. Whatever its name, it goes out as the field "pic" with the
// file name "image.jpg", which is what the services expect.
class FilePart : public PartBase {
public:
    explicit FilePart(std::string fileData);
    std::string toData() const override;

    std::string fileData;
};
