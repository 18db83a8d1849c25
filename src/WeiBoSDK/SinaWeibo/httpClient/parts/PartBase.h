#pragma once

#include <string>

// One part of a multipart body; turns itself into the bytes that follow its delimiter.
class PartBase {
public:
    virtual ~PartBase() = default;
    virtual std::string toData() const = 0;

    std::string name;
};
