#pragma once

#include "WeiBoSDK/SinaWeibo/httpClient/parts/PartBase.h"

// A text field of a multipart body, sent as UTF-8 with an 8-bit transfer encoding.
class StringPart : public PartBase {
public:
    StringPart(std::string value, std::string name);
    std::string toData() const override;

    std::string value;
};
