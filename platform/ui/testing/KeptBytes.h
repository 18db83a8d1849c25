#pragma once

// Whether a picture the data cache keeps reaches the decoder as the very bytes it keeps: while a decode begins they
// have more holders than the cache and the test, where a copy made on the main thread would leave them no more.

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "foundation/RunLoop.h"
#include "graphics/PictureDecoder.h"
#include "services/DataCache.h"

namespace ui::testing {

// Keeps the bytes the data cache answers with.
struct Kept : kit::DataCacheDelegate {
    std::shared_ptr<const std::string> bytes;
    void dataDownloadDidFinish(const std::string&, const std::shared_ptr<const std::string>& data, bool) override {
        bytes = data;
    }
};

// The bytes of an address as the data cache keeps them, fetched where they are not yet; then, while it lives, the
// most holders they had as each decode began (a header's reading is no decode).
class KeptBytesAtDecode {
public:
    explicit KeptBytesAtDecode(const std::string& url) {
        kit::DataCache::shared().requestURL(url, kept_);
        ns::RunLoop::main().runUntil([&] { return kept_->bytes != nullptr; }, 20);
        before_ = kept_->bytes.use_count();
        gfx::PictureDecoder::setDecodeHookForTesting(
            [this](bool) { most_ = std::max(most_.load(), kept_->bytes.use_count()); });
    }
    KeptBytesAtDecode(const KeptBytesAtDecode&) = delete;
    KeptBytesAtDecode& operator=(const KeptBytesAtDecode&) = delete;
    ~KeptBytesAtDecode() { gfx::PictureDecoder::setDecodeHookForTesting({}); }

    bool kept() const { return kept_->bytes != nullptr; }
    // Whether a decode that began was handed the kept bytes themselves.
    bool reachedTheDecoder() const { return kept() && most_ > before_; }
    // The kept bytes, whose holders tell who keeps them.
    const std::shared_ptr<const std::string>& bytes() const { return kept_->bytes; }

private:
    std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
    long before_ = 0;
    std::atomic<long> most_ = 0;
};

}  // namespace ui::testing
