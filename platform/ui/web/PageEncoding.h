#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The character encoding a web page is written in, found as a browser finds it; the page's text read in it, and its
// forms written in it. An encoding goes by the name browsers give it: "UTF-8", "GBK", "Big5", "windows-1252".
class PageEncoding {
public:
    // How a downloaded page's encoding was found: named by the page or its reply, or guessed from its bytes. A page
    // whose encoding was guessed is read again in the one a meta element further on names (see DownloadedPage).
    struct Found;

    static PageEncoding utf8();
    // What a page reads in where its bytes do not tell: the program speaks Chinese to its reader.
    static PageEncoding gb18030();
    // The encoding a label names ("gb2312", " Latin1 ", "x-sjis"), read as browsers read labels (letter case and
    // blanks at the ends aside); nothing for a label they do not know.
    static std::optional<PageEncoding> forLabel(std::string_view label);
    // The encoding a meta element names, by its charset attribute, else by the charset in its content when its
    // http-equiv is "Content-Type"; nothing for none. As for a page read this far as ASCII, UTF-16 means UTF-8 and
    // x-user-defined windows-1252.
    static std::optional<PageEncoding> forMeta(std::string_view charset, std::string_view httpEquiv,
                                               std::string_view content);
    // The encoding of a downloaded page: the one its byte order mark names, else the one its reply's Content-Type
    // charset names, else the one a meta element names within its first 1,024 bytes; else it is guessed from the
    // bytes (see EncodingGuess). Bytes past `cap` are not looked at (see decode).
    static Found ofPage(std::string_view charset, std::string_view bytes, std::size_t cap);

    std::string_view name() const;

    // The most text (UTF-8) one byte of a page makes: a byte of a single-byte encoding, or one that reads as no
    // character, makes a character of up to three bytes, and a character of several bytes makes no more.
    static constexpr std::size_t kMostTextPerByte = 3;

    // The page's text (UTF-8) from its bytes: a byte order mark of this encoding is left out, and bytes that do not
    // read as a character become U+FFFD each, the rest kept (GBK's and gb18030's byte 0x80 reads as €, as browsers
    // read it). The first `cap` bytes are read, ending on a whole character, whatever text they make; should that
    // ever pass kMostTextPerByte times `cap`, it is cut there on a whole character.
    std::string decode(std::string_view bytes, std::size_t cap) const;
    // A form's name or value (UTF-8) as a page in this encoding sends it: in its bytes, a character it has no code
    // for written "&#N;" with the decimal code point. Pages in UTF-16 send UTF-8.
    std::string encodeForForm(std::string_view text) const;
    // The encoding a form of a page in this encoding is sent in: the first that its accept-charset names (labels
    // parted by blanks or commas) that browsers know, else this one.
    PageEncoding forForm(std::string_view acceptCharset) const;

    bool operator==(const PageEncoding&) const = default;

private:
    explicit PageEncoding(std::size_t index) : index_(index) {}
    std::size_t index_;  // into the table of encodings
};

struct PageEncoding::Found {
    PageEncoding encoding;
    bool guessed;
};

}  // namespace ui
