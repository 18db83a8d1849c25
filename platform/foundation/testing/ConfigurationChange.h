#pragma once

#include "foundation/Configuration.h"

#include <utility>

namespace ns::test {

// Hands the platform a changed configuration for the life of this object, then the one it had before.
class ConfigurationChange {
public:
    template <class Change>
    explicit ConfigurationChange(Change&& change) : saved_(configuration()) {
        Configuration changed = saved_;
        std::forward<Change>(change)(changed);
        configure(std::move(changed));
    }
    ~ConfigurationChange() { configure(saved_); }
    ConfigurationChange(const ConfigurationChange&) = delete;
    ConfigurationChange& operator=(const ConfigurationChange&) = delete;

private:
    Configuration saved_;
};

}  // namespace ns::test
