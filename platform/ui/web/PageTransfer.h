#pragma once

#include "ui/web/DownloadedPage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A page to read and the page as read, carried between the program and the helper that reads it (see
// PageReadingProcess), each in one frame. A frame that is not whole and well formed reads as nothing. What a frame
// says is believed for nothing: the page is weighed against the request it answers, each length is checked against
// the bytes its items need, and all that reading a page makes in memory against a budget of a few times the frame,
// before it is made.
class PageTransfer {
public:
    struct Request {
        // A downloaded page is read in the encoding found for it (DownloadedPage); a text the program holds, as UTF-8.
        enum class Kind : char { Downloaded = 'D', Text = 'T' };
        Kind kind = Kind::Downloaded;
        std::string charset;  // the reply's
        std::string bytes;
        std::size_t cap = 0;  // the most of the bytes that is read

        // The page read from the request, here.
        DownloadedPage read() const;
    };

    static std::string write(const Request& request);
    static std::optional<Request> readRequest(std::string_view frame);
    static std::string write(const DownloadedPage& page);
    // The longest text a page read from the request holds: its source, the bytes read in their encoding, which
    // holds every other.
    static std::size_t mostTextBytes(const Request& request);
    // The longest frame a page read from the request takes: a few copies of each text (as the page's text, a link's
    // and its block's), and items, each standing for a few bytes of the page.
    static std::size_t mostPageBytes(const Request& request);
    // The most memory reading a page from a frame of `frameBytes` makes, besides the frame.
    static std::size_t memoryBudget(std::size_t frameBytes);
    // The page a frame answers the request with: nothing for a frame longer than mostPageBytes, or holding a longer
    // text than mostTextBytes. `stopped` is asked now and then as the frame is read: once it says so, the frame reads
    // as nothing. `made`, when given, is told how much memory the reading made, whether or not it ended in a page.
    static std::optional<DownloadedPage> readPage(std::string_view frame, const Request& asked,
                                                  const std::function<bool()>& stopped = {},
                                                  std::size_t* made = nullptr);
};

}  // namespace ui
