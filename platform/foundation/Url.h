#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// Resolves a reference found in a page ("/a?b", "../c", "https://x/") against the page's address,
// as a browser does. Nothing when either is not a usable address.
std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference);

// The scheme of an address in lower case ("http"), or "" when it has none.
std::string urlScheme(std::string_view url);

}  // namespace ns
