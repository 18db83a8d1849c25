#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ns {

// Whole numbers in decimal style with the digits grouped as a locale groups them ("12,345" in en_US, "12.345" in
// de_DE). The locale defaults to the current one (from the environment). A formatter may be shared by threads.
class NumberFormatter {
public:
    explicit NumberFormatter(std::string_view locale = {});
    ~NumberFormatter();
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;

    std::string format(std::int64_t number) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ns
