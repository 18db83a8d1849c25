#pragma once

#include <stdexcept>

// A failure of the GPU filter engine (no GL context, a program that does not link, a framebuffer the driver
// refuses, a picture it cannot take). The editor shows it to the user instead of stopping.
class GPUImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
