/*
 * Checks what fetchOnWorker hands to its owner when the fetch answers and when it throws. Each
 * case uses a fresh owner and waits for the delivery that comes back through the main thread.
 */
#include "Share_View/ListLoads.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ui/testing/Driver.h"

namespace t = ui::testing;

namespace {

// Records deliveries as optionals, so an empty page and a page holding false stay distinct.
struct Owner {
    std::vector<std::optional<bool>> delivered;
};

// A fetch that raised hands over no page, whatever it raised; one that answered hands over its answer, false too.
TEST(FetchOnWorker, AFetchThatRaisedDeliversNoPage) {
    const struct {
        const char* name;
        std::function<std::optional<bool>()> fetch;
        std::optional<bool> expected;
    } cases[] = {
        {"done", [] { return true; }, true},
        {"refused", [] { return false; }, false},
        {"raised", []() -> std::optional<bool> { throw std::runtime_error("refused"); }, std::nullopt},
        {"raised no exception class", []() -> std::optional<bool> { throw 7; }, std::nullopt},
    };
    for (const auto& c : cases) {
        auto owner = std::make_shared<Owner>();
        fetchOnWorker<Owner, bool>(owner, c.fetch, [](Owner& self, std::optional<bool> page) {
            self.delivered.push_back(page);
        });
        // The test's own shared pointer keeps the owner alive meanwhile; the worker holds it
        // weakly and would deliver nothing otherwise.
        ASSERT_TRUE(t::waitFor([&] { return !owner->delivered.empty(); })) << c.name;
        // Comparing the whole vector also shows that there was one delivery, not several.
        EXPECT_EQ(owner->delivered, std::vector<std::optional<bool>>{c.expected}) << c.name;
    }
}

}  // namespace
