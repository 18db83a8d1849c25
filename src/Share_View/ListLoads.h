#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

// Which load a list result belongs to: the account it was asked for, the list it fills and the screen's generation
// when it started.
struct ListLoadTicket {
    std::string account;
    int list = 0;
    std::uint64_t generation = 0;
};

// The loads of one list screen. Workers fetch without touching the screen and hand their page to the main thread;
// there a result counts only while its ticket still matches, so a slow reply never lands under another account, in
// another list, or after the screen started over. Main thread only.
class ListLoads {
public:
    // A ticket for a load of `list` for the current account; the load counts as running until finish() or until
    // the loads start over.
    ListLoadTicket issue(int list);
    // Ends the ticket's load; whether its result may be shown in `shownList` now.
    bool finish(const ListLoadTicket& ticket, int shownList);
    // Every result of the loads issued so far is dropped (the account changed, the list was emptied); a dropped
    // load no longer counts as running, so nothing waits for a reply nobody will show.
    void startOver() {
        ++generation_;
        running_ = 0;
    }
    bool isLoading() const { return running_ > 0; }

    // The "name" of the current account record.
    static std::string currentAccount();

private:
    std::uint64_t generation_ = 0;
    int running_ = 0;
};

// Runs `fetch` on a worker and hands what it got to `deliver` on the main thread while `owner` lives; a fetch that
// raised delivers nothing.
template <class Owner, class Page>
void fetchOnWorker(std::weak_ptr<Owner> owner, std::function<std::optional<Page>()> fetch,
                   std::function<void(Owner&, std::optional<Page>)> deliver) {
    ns::startWorker([owner = std::move(owner), fetch = std::move(fetch), deliver = std::move(deliver)]() mutable {
        // The page is returned, not assigned inside the try: GCC 12's optimiser drops an empty optional's
        // initialisation when an assignment that may throw follows, so a raised fetch handed on an engaged garbage
        // page (a refused delete read as done).
        std::optional<Page> page = [&]() -> std::optional<Page> {
            try {
                return fetch();
            } catch (const std::exception& e) {
                // The clients' exceptions describe no request; the what() text is safe to log.
                ns::log::debug("list load failed: {}", e.what());
            } catch (...) {
                ns::log::debug("list load failed");
            }
            return std::nullopt;
        }();
        ns::performOnMain([owner = std::move(owner), deliver = std::move(deliver), page = std::move(page)]() mutable {
            if (auto alive = owner.lock()) deliver(*alive, std::move(page));
        });
    });
}
