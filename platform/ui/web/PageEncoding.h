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
    static PageEncoding utf8();
    // The encoding a label names ("gb2312", " Latin1 ", "x-sjis"), read as browsers read labels (letter case and
    // blanks at the ends aside); nothing for a label they do not know.
    static std::optional<PageEncoding> forLabel(std::string_view label);
    // The encoding a reader in the locale expects of a page that names none: "zh_CN" GB18030, "zh_TW" Big5,
    // "ja_JP" Shift_JIS, "ru_RU" windows-1251, most others windows-1252. Empty: the program's default locale.
    static PageEncoding forLocale(std::string_view locale = {});
    // The encoding of a downloaded page: the one its byte order mark names, else the one its reply's Content-Type
    // charset names, else the one a meta element names within its first 1,024 bytes, else UTF-8 when its bytes
    // are UTF-8, else `undeclared`. Bytes past `cap` are not looked at (see decode).
    static PageEncoding ofPage(std::string_view charset, std::string_view bytes, std::size_t cap,
                               PageEncoding undeclared);

    std::string_view name() const;

    // The page's text (UTF-8) from its bytes: a byte order mark of this encoding is left out, and bytes that do not
    // read as a character become U+FFFD each, the rest kept. No more than the first `cap` bytes are read, and the
    // text ends within `cap` bytes too, each time on a whole character.
    std::string decode(std::string_view bytes, std::size_t cap) const;
    // A form's name or value (UTF-8) as a page in this encoding sends it: in its bytes, a character it has no code
    // for written "&#N;" with the decimal code point. Pages in UTF-16 send UTF-8.
    std::string encodeForForm(std::string_view text) const;

private:
    explicit PageEncoding(std::size_t index) : index_(index) {}
    std::size_t index_;  // into the table of encodings
};

}  // namespace ui
