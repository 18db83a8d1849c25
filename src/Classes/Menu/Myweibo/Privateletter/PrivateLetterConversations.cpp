/*
 * Files letters into one thread per peer and tracks how far each letter stream has been paged.
 * Threads stay in the order in which their peers first turned up, and only the list of row keys is
 * sorted, on a copy. Each thread is handed out as a shared pointer, so a change made through it
 * shows in the conversations at once, without the letters being filed again.
 */
#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterConversations.h"

#include <algorithm>

#include "foundation/Text.h"
#include "foundation/Value.h"

namespace {

std::int64_t timeOf(const Source& letter) { return ns::Value(letter.timestamp.value_or("")).longLongValue(); }

}  // namespace

std::string PrivateLetterConversations::peerOf(const Source& letter, bool sent) {
    return (sent ? letter.toname : letter.name).value_or("");
}

const PrivateLetterConversations::Entry* PrivateLetterConversations::find(const std::string& peer) const {
    for (const auto& entry : threads_)
        if (entry.peer == peer) return &entry;
    return nullptr;
}

// The scan relies on the thread being sorted already, and inserting at the found place keeps it
// so. With times 100 and 300 present, a new 200 lands between them and a second 100 goes in front
// of the first. Pages run newest first, so of two equal times the one met later belongs earlier.
void PrivateLetterConversations::place(std::shared_ptr<Source> letter, const std::string& peer) {
    auto& letters = *threadCreating(peer);
    const std::int64_t time = timeOf(*letter);
    const auto at = std::find_if(letters.begin(), letters.end(),
                                 [time](const std::shared_ptr<Source>& other) { return timeOf(*other) >= time; });
    letters.insert(at, std::move(letter));
}

std::shared_ptr<LetterThread> PrivateLetterConversations::thread(const std::string& peer) const {
    const Entry* entry = find(peer);
    return entry ? entry->letters : nullptr;
}

std::shared_ptr<LetterThread> PrivateLetterConversations::threadCreating(const std::string& peer) {
    if (auto letters = thread(peer)) return letters;
    threads_.push_back({peer, std::make_shared<LetterThread>()});
    return threads_.back().letters;
}

void PrivateLetterConversations::removeIfEmpty(const std::string& peer) {
    std::erase_if(threads_, [&peer](const Entry& entry) { return entry.peer == peer && entry.letters->empty(); });
}

std::vector<std::string> PrivateLetterConversations::keyArray() const {
    std::vector<std::string> keys;
    for (const auto& entry : threads_) keys.push_back(entry.peer);
    if (more_) keys.emplace_back(kMoreKey);
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return ns::compareLiteral(a, b) < 0; });
    return keys;
}

void PrivateLetterConversations::clear() {
    threads_.clear();
    more_ = false;
}

std::string PrivateLetterConversations::nickNameOf(const LetterThread& letters) {
    if (letters.empty()) return "";
    const Source& first = *letters.front();
    const std::string tonick = first.tonick.value_or("");
    return tonick.empty() ? first.nick.value_or("") : tonick;
}

// The page is newest first, so its front is the newest letter and its back the oldest. The older
// end is taken only from the first page that brings letters, while pageflag is still 0. After 300
// to 200 and then 400 to 350, the newer end is 400 but the older end stays 200, where the next
// more must go on.
void LetterStreamCursor::afterRefresh(const LetterThread& page) {
    if (page.empty()) return;
    pagetimebegin = page.front()->timestamp.value_or("0");
    startid = page.front()->weiboid.value_or("0");
    if (pageflag == 0) {
        pagetimeEnd = page.back()->timestamp.value_or("0");
        lastid = page.back()->weiboid.value_or("0");
    }
    pageflag = 2;
    pageflagNext = 1;
}

void LetterStreamCursor::afterMore(const LetterThread& page) {
    if (page.empty()) return;
    pagetimeEnd = page.back()->timestamp.value_or("0");
    lastid = page.back()->weiboid.value_or("0");
}
