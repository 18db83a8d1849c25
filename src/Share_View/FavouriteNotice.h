#pragma once

#include "services/FormDataRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
class NotificationBar;
}

// The notification bar of a favourite request: it shows the busy text with a small spinner, and when the request
// ends the tick and the done text, or the cross and the failed text, for 2 s. A request the server refused ends as
// failed. It keeps itself until the request has ended.
class FavouriteNotice : public kit::FormDataRequestDelegate, public std::enable_shared_from_this<FavouriteNotice> {
public:
    static constexpr double kShownSeconds = 2.0;

    // `then` hears, on the main thread, whether the server confirmed.
    static std::shared_ptr<FavouriteNotice> show(const std::string& busy, std::string done, std::string failed,
                                                 std::function<void(bool confirmed)> then = {});

    void requestFinished(kit::FormDataRequest& request) override;
    void requestFailed(kit::FormDataRequest& request) override;

    FavouriteNotice(std::string done, std::string failed, std::function<void(bool)> then);

private:
    std::shared_ptr<kit::NotificationBar> bar_;
    std::string done_, failed_;
    std::function<void(bool)> then_;
    std::shared_ptr<FavouriteNotice> keepAlive_;

    void end(bool confirmed);
};
