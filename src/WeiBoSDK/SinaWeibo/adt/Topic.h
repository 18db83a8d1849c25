#pragma once

#include <optional>
#include <string>

// A hot topic: its title and the search text that opens it.
class Topic {
public:
    std::optional<std::string> name;
    std::optional<std::string> query;
};
