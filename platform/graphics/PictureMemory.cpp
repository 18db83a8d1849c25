/*
 * Keeps one atomic count of bytes that every Share adds to and takes from. resize() grows it only
 * within the budget, by compare-and-swap, while force() moves it regardless, so the count may
 * stand above the budget. A Share's own bytes_ is not atomic: one thread at a time may change it.
 */
#include "graphics/PictureMemory.h"

#include <atomic>

#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "graphics/PictureDecoder.h"

namespace gfx {

namespace {

std::atomic<std::uint64_t> account = 0;
std::atomic<bool> returning = false;  // a worker started to return freed memory has not done so yet

}  // namespace

const std::uint64_t PictureMemory::kBudget = PictureDecoder::kMostDecodeBytes;

std::uint64_t PictureMemory::held() { return account.load(); }

bool PictureMemory::Share::resize(std::uint64_t bytes) {
    if (bytes <= bytes_) {
        force(bytes);
        return true;
    }
    const std::uint64_t more = bytes - bytes_;
    std::uint64_t now = account.load();
    do {
        if (now + more > kBudget) return false;
    } while (!account.compare_exchange_weak(now, now + more));
    bytes_ = bytes;
    return true;
}

void PictureMemory::Share::force(std::uint64_t bytes) {
    if (bytes >= bytes_)
        account += bytes - bytes_;
    else
        account -= bytes_ - bytes;
    bytes_ = bytes;
}

void PictureMemory::returnFreed() {
    if (!ns::isMainThread()) {
        ns::returnFreedMemory();
        return;
    }
    if (returning.exchange(true)) return;
    ns::startWorker([] {
        // Cleared before the return, not after: a call that comes while memory is being returned
        // then starts another worker, so what was freed meanwhile is not missed.
        returning = false;
        ns::returnFreedMemory();
    });
}

}  // namespace gfx
