#pragma once

#include <string>
#include <string_view>

// The fuzz input as the reply of every remote service: a loopback server answers every request with it, and
// every service host of the build settings points at that server. Made on first use, before anything has read
// the settings.
namespace fuzz {

// Every request from now on is answered with `status`, a Content-Type of `contentType` and `body`.
void serveToEveryRequest(int status, const std::string& contentType, std::string_view body);

}  // namespace fuzz
