#include "ui/web/PageEncoding.h"

#include "foundation/Text.h"
#include "ui/web/AsciiBytes.h"
#include "ui/web/EncodingGuess.h"
#include "ui/web/Latin10.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
namespace {

// The characters bytes past ASCII read as in the single-byte encodings ICU has no converter for: x-user-defined's are
// U+F780 to U+F7FF, ISO-8859-16's are generated from its mapping.
UChar32 userDefined(unsigned char byte) { return 0xF700 + byte; }
UChar32 latin10(unsigned char byte) { return kLatin10PastAscii[byte - 0x80]; }

// The encodings pages are read in, with the ICU converters that read them and that write their forms. Forms of a
// page whose encoding has no writer are sent in UTF-8. ICU has no converter for the replacement encoding (a page
// in it reads as one U+FFFD, so that an encoding browsers refuse shows nothing), which is read here, nor for
// x-user-defined and ISO-8859-16, which are read and written here byte by byte.
struct Encoding {
    std::string_view name;
    const char* reader;
    const char* writer;
    UChar32 (*pastAscii)(unsigned char) = nullptr;
};

constexpr Encoding kEncodings[] = {
    {"UTF-8", "UTF-8", nullptr},
    {"IBM866", "ibm-866", "ibm-866"},
    {"ISO-8859-2", "ISO-8859-2", "ISO-8859-2"},
    {"ISO-8859-3", "ISO-8859-3", "ISO-8859-3"},
    {"ISO-8859-4", "ISO-8859-4", "ISO-8859-4"},
    {"ISO-8859-5", "ISO-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "ISO-8859-6", "ISO-8859-6"},
    {"ISO-8859-7", "ISO-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-8-I", "ISO-8859-8", "ISO-8859-8"},
    {"ISO-8859-10", "ISO-8859-10", "ISO-8859-10"},
    {"ISO-8859-13", "ISO-8859-13", "ISO-8859-13"},
    {"ISO-8859-14", "ISO-8859-14", "ISO-8859-14"},
    {"ISO-8859-15", "ISO-8859-15", "ISO-8859-15"},
    {"ISO-8859-16", nullptr, nullptr, latin10},
    {"KOI8-R", "KOI8-R", "KOI8-R"},
    {"KOI8-U", "KOI8-U", "KOI8-U"},
    {"macintosh", "macintosh", "macintosh"},
    {"windows-874", "windows-874", "windows-874"},
    {"windows-1250", "windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic", "x-mac-cyrillic"},
    // GBK pages are read as GB18030, its superset; their forms are written in GBK itself. Both read byte 0x80 as
    // the euro sign, which CP936 pages write so; GB18030 itself has no such byte.
    {"GBK", "GB18030", "GBK"},
    {"gb18030", "GB18030", "GB18030"},
    // Big5 pages are read with the Hong Kong characters too; their forms are written in plain Big5.
    {"Big5", "Big5-HKSCS", "Big5"},
    {"EUC-JP", "EUC-JP", "EUC-JP"},
    {"ISO-2022-JP", "ISO-2022-JP", "ISO-2022-JP"},
    {"Shift_JIS", "windows-31j", "windows-31j"},
    {"EUC-KR", "windows-949", "windows-949"},
    {"replacement", nullptr, nullptr},
    {"UTF-16BE", "UTF-16BE", nullptr},
    {"UTF-16LE", "UTF-16LE", nullptr},
    {"x-user-defined", nullptr, nullptr, userDefined},
};

// Every label browsers know, lower case, with the encoding it names.
struct Label {
    std::string_view label;
    std::string_view encoding;
};

constexpr Label kLabels[] = {
    {"unicode-1-1-utf-8", "UTF-8"}, {"unicode11utf8", "UTF-8"}, {"unicode20utf8", "UTF-8"}, {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"}, {"x-unicode20utf8", "UTF-8"},
    {"866", "IBM866"}, {"cp866", "IBM866"}, {"csibm866", "IBM866"}, {"ibm866", "IBM866"},
    {"csisolatin2", "ISO-8859-2"}, {"iso-8859-2", "ISO-8859-2"}, {"iso-ir-101", "ISO-8859-2"},
    {"iso8859-2", "ISO-8859-2"}, {"iso88592", "ISO-8859-2"}, {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"}, {"l2", "ISO-8859-2"}, {"latin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"}, {"iso-8859-3", "ISO-8859-3"}, {"iso-ir-109", "ISO-8859-3"},
    {"iso8859-3", "ISO-8859-3"}, {"iso88593", "ISO-8859-3"}, {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"}, {"l3", "ISO-8859-3"}, {"latin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"}, {"iso-8859-4", "ISO-8859-4"}, {"iso-ir-110", "ISO-8859-4"},
    {"iso8859-4", "ISO-8859-4"}, {"iso88594", "ISO-8859-4"}, {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"}, {"l4", "ISO-8859-4"}, {"latin4", "ISO-8859-4"},
    {"csisolatincyrillic", "ISO-8859-5"}, {"cyrillic", "ISO-8859-5"}, {"iso-8859-5", "ISO-8859-5"},
    {"iso-ir-144", "ISO-8859-5"}, {"iso8859-5", "ISO-8859-5"}, {"iso88595", "ISO-8859-5"},
    {"iso_8859-5", "ISO-8859-5"}, {"iso_8859-5:1988", "ISO-8859-5"},
    {"arabic", "ISO-8859-6"}, {"asmo-708", "ISO-8859-6"}, {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"}, {"csisolatinarabic", "ISO-8859-6"}, {"ecma-114", "ISO-8859-6"},
    {"iso-8859-6", "ISO-8859-6"}, {"iso-8859-6-e", "ISO-8859-6"}, {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-ir-127", "ISO-8859-6"}, {"iso8859-6", "ISO-8859-6"}, {"iso88596", "ISO-8859-6"},
    {"iso_8859-6", "ISO-8859-6"}, {"iso_8859-6:1987", "ISO-8859-6"},
    {"csisolatingreek", "ISO-8859-7"}, {"ecma-118", "ISO-8859-7"}, {"elot_928", "ISO-8859-7"},
    {"greek", "ISO-8859-7"}, {"greek8", "ISO-8859-7"}, {"iso-8859-7", "ISO-8859-7"}, {"iso-ir-126", "ISO-8859-7"},
    {"iso8859-7", "ISO-8859-7"}, {"iso88597", "ISO-8859-7"}, {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"}, {"sun_eu_greek", "ISO-8859-7"},
    {"csiso88598e", "ISO-8859-8"}, {"csisolatinhebrew", "ISO-8859-8"}, {"hebrew", "ISO-8859-8"},
    {"iso-8859-8", "ISO-8859-8"}, {"iso-8859-8-e", "ISO-8859-8"}, {"iso-ir-138", "ISO-8859-8"},
    {"iso8859-8", "ISO-8859-8"}, {"iso88598", "ISO-8859-8"}, {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"}, {"visual", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"}, {"iso-8859-8-i", "ISO-8859-8-I"}, {"logical", "ISO-8859-8-I"},
    {"csisolatin6", "ISO-8859-10"}, {"iso-8859-10", "ISO-8859-10"}, {"iso-ir-157", "ISO-8859-10"},
    {"iso8859-10", "ISO-8859-10"}, {"iso885910", "ISO-8859-10"}, {"l6", "ISO-8859-10"}, {"latin6", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"}, {"iso8859-13", "ISO-8859-13"}, {"iso885913", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"}, {"iso8859-14", "ISO-8859-14"}, {"iso885914", "ISO-8859-14"},
    {"csisolatin9", "ISO-8859-15"}, {"iso-8859-15", "ISO-8859-15"}, {"iso8859-15", "ISO-8859-15"},
    {"iso885915", "ISO-8859-15"}, {"iso_8859-15", "ISO-8859-15"}, {"l9", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"cskoi8r", "KOI8-R"}, {"koi", "KOI8-R"}, {"koi8", "KOI8-R"}, {"koi8-r", "KOI8-R"}, {"koi8_r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"}, {"koi8-u", "KOI8-U"},
    {"csmacintosh", "macintosh"}, {"mac", "macintosh"}, {"macintosh", "macintosh"}, {"x-mac-roman", "macintosh"},
    {"dos-874", "windows-874"}, {"iso-8859-11", "windows-874"}, {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"}, {"tis-620", "windows-874"}, {"windows-874", "windows-874"},
    {"cp1250", "windows-1250"}, {"windows-1250", "windows-1250"}, {"x-cp1250", "windows-1250"},
    {"cp1251", "windows-1251"}, {"windows-1251", "windows-1251"}, {"x-cp1251", "windows-1251"},
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"}, {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"}, {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"}, {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"}, {"iso_8859-1", "windows-1252"}, {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"}, {"latin1", "windows-1252"}, {"us-ascii", "windows-1252"},
    {"windows-1252", "windows-1252"}, {"x-cp1252", "windows-1252"},
    {"cp1253", "windows-1253"}, {"windows-1253", "windows-1253"}, {"x-cp1253", "windows-1253"},
    {"cp1254", "windows-1254"}, {"csisolatin5", "windows-1254"}, {"iso-8859-9", "windows-1254"},
    {"iso-ir-148", "windows-1254"}, {"iso8859-9", "windows-1254"}, {"iso88599", "windows-1254"},
    {"iso_8859-9", "windows-1254"}, {"iso_8859-9:1989", "windows-1254"}, {"l5", "windows-1254"},
    {"latin5", "windows-1254"}, {"windows-1254", "windows-1254"}, {"x-cp1254", "windows-1254"},
    {"cp1255", "windows-1255"}, {"windows-1255", "windows-1255"}, {"x-cp1255", "windows-1255"},
    {"cp1256", "windows-1256"}, {"windows-1256", "windows-1256"}, {"x-cp1256", "windows-1256"},
    {"cp1257", "windows-1257"}, {"windows-1257", "windows-1257"}, {"x-cp1257", "windows-1257"},
    {"cp1258", "windows-1258"}, {"windows-1258", "windows-1258"}, {"x-cp1258", "windows-1258"},
    {"x-mac-cyrillic", "x-mac-cyrillic"}, {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"chinese", "GBK"}, {"csgb2312", "GBK"}, {"csiso58gb231280", "GBK"}, {"gb2312", "GBK"}, {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"}, {"gbk", "GBK"}, {"iso-ir-58", "GBK"}, {"x-gbk", "GBK"},
    {"gb18030", "gb18030"},
    {"big5", "Big5"}, {"big5-hkscs", "Big5"}, {"cn-big5", "Big5"}, {"csbig5", "Big5"}, {"x-x-big5", "Big5"},
    {"cseucpkdfmtjapanese", "EUC-JP"}, {"euc-jp", "EUC-JP"}, {"x-euc-jp", "EUC-JP"},
    {"csiso2022jp", "ISO-2022-JP"}, {"iso-2022-jp", "ISO-2022-JP"},
    {"csshiftjis", "Shift_JIS"}, {"ms932", "Shift_JIS"}, {"ms_kanji", "Shift_JIS"}, {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"}, {"sjis", "Shift_JIS"}, {"windows-31j", "Shift_JIS"}, {"x-sjis", "Shift_JIS"},
    {"cseuckr", "EUC-KR"}, {"csksc56011987", "EUC-KR"}, {"euc-kr", "EUC-KR"}, {"iso-ir-149", "EUC-KR"},
    {"korean", "EUC-KR"}, {"ks_c_5601-1987", "EUC-KR"}, {"ks_c_5601-1989", "EUC-KR"}, {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"}, {"windows-949", "EUC-KR"},
    {"csiso2022kr", "replacement"}, {"hz-gb-2312", "replacement"}, {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"}, {"iso-2022-kr", "replacement"}, {"replacement", "replacement"},
    {"unicodefffe", "UTF-16BE"}, {"utf-16be", "UTF-16BE"},
    {"csunicode", "UTF-16LE"}, {"iso-10646-ucs-2", "UTF-16LE"}, {"ucs-2", "UTF-16LE"}, {"unicode", "UTF-16LE"},
    {"unicodefeff", "UTF-16LE"}, {"utf-16", "UTF-16LE"}, {"utf-16le", "UTF-16LE"},
    {"x-user-defined", "x-user-defined"},
};

// The byte order marks, each naming its encoding.
struct ByteOrderMark {
    std::string_view bytes;
    std::string_view encoding;
};

constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFE\xFF", "UTF-16BE"},
    {"\xFF\xFE", "UTF-16LE"},
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// How far into a page browsers look for a meta element naming its encoding.
constexpr std::size_t kPrescanBytes = 1024;

std::size_t indexOf(std::string_view name) {
    const auto* found =
        std::find_if(std::begin(kEncodings), std::end(kEncodings), [&](const Encoding& e) { return e.name == name; });
    return static_cast<std::size_t>(found - std::begin(kEncodings));
}

bool isBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The encoding a meta element's label stands for: a page that says it is UTF-16 could not have been read as far as
// the meta as ASCII, so it is UTF-8; and x-user-defined is windows-1252.
PageEncoding declaredByMeta(PageEncoding named) {
    const std::string_view name = named.name();
    if (name == "UTF-16BE" || name == "UTF-16LE") return PageEncoding::utf8();
    if (name == "x-user-defined") return *PageEncoding::forLabel("windows-1252");
    return named;
}

// The encoding the charset in a meta element's content names ("text/html; charset=gbk"), as browsers find it; the
// content is in lower case already.
std::optional<PageEncoding> encodingInContent(std::string_view content) {
    std::size_t at = 0;
    for (;;) {
        const std::size_t found = content.find("charset", at);
        if (found == std::string_view::npos) return std::nullopt;
        at = found + 7;
        while (at < content.size() && isBlank(content[at])) ++at;
        if (at < content.size() && content[at] == '=') break;
    }
    ++at;
    while (at < content.size() && isBlank(content[at])) ++at;
    if (at == content.size()) return std::nullopt;
    std::string_view label;
    if (content[at] == '"' || content[at] == '\'') {
        const std::size_t end = content.find(content[at], at + 1);
        if (end == std::string_view::npos) return std::nullopt;
        label = content.substr(at + 1, end - at - 1);
    } else {
        label = content.substr(at, content.find_first_of("\t\n\f\r ;", at) - at);
    }
    return PageEncoding::forLabel(label);
}

// Looks through a page's first bytes for a meta element naming its encoding, as browsers do before reading the
// page: comments and other markup are passed over, and attributes read quoted or not. Running out of bytes
// mid-way finds nothing.
class MetaPrescan {
public:
    explicit MetaPrescan(std::string_view bytes) : bytes_(bytes.substr(0, kPrescanBytes)) {}

    std::optional<PageEncoding> encoding() {
        for (; at_ < bytes_.size(); ++at_) {
            const std::string_view rest = bytes_.substr(at_);
            if (rest.starts_with("<!--")) {
                const std::size_t end = bytes_.find("-->", at_ + 2);
                if (end == std::string_view::npos) return std::nullopt;
                at_ = end + 2;
            } else if (startsWithIgnoringCase(rest, "<meta") && rest.size() > 5 &&
                       (isBlank(rest[5]) || rest[5] == '/')) {
                at_ += 5;
                if (auto found = meta()) return found;
            } else if (rest.size() > 2 && rest[0] == '<' &&
                       (isAsciiLetter(rest[1]) || (rest[1] == '/' && isAsciiLetter(rest[2])))) {
                at_ = bytes_.find_first_of("\t\n\f\r >", at_);
                if (at_ == std::string_view::npos) return std::nullopt;
                while (attribute()) {
                }
            } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
                at_ = bytes_.find('>', at_ + 1);
                if (at_ == std::string_view::npos) return std::nullopt;
            }
        }
        return std::nullopt;
    }

private:
    struct Attribute {
        std::string name;
        std::string value;
    };

    bool ended() const { return at_ >= bytes_.size(); }
    char byte() const { return bytes_[at_]; }

    // The attributes of a meta element: the first of each name counts. It names the page's encoding by a charset
    // attribute, or by a content attribute's charset together with http-equiv="content-type".
    std::optional<PageEncoding> meta() {
        std::vector<std::string> seen;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        bool charsetSet = false;
        std::optional<PageEncoding> charset;
        while (auto attribute = this->attribute()) {
            if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end()) continue;
            seen.push_back(attribute->name);
            if (attribute->name == "http-equiv") {
                gotPragma = gotPragma || attribute->value == "content-type";
            } else if (attribute->name == "content" && !charsetSet) {
                if (const auto found = encodingInContent(attribute->value)) {
                    charset = found;
                    charsetSet = true;
                    needPragma = true;
                }
            } else if (attribute->name == "charset") {
                charset = PageEncoding::forLabel(attribute->value);
                charsetSet = true;
                needPragma = false;
            }
        }
        if (ended() || !needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
        return declaredByMeta(*charset);
    }

    // The next attribute of a tag: its name and value in lower case; nothing at the tag's end or the bytes' end.
    std::optional<Attribute> attribute() {
        while (!ended() && (isBlank(byte()) || byte() == '/')) ++at_;
        if (ended() || byte() == '>') return std::nullopt;
        Attribute attribute;
        for (; !ended(); ++at_) {
            if (byte() == '=' && !attribute.name.empty()) {
                ++at_;
                return value(std::move(attribute));
            }
            if (isBlank(byte())) break;
            if (byte() == '/' || byte() == '>') return attribute;
            attribute.name += loweredAscii(byte());
        }
        while (!ended() && isBlank(byte())) ++at_;
        if (ended()) return std::nullopt;
        if (byte() != '=') return attribute;
        ++at_;
        return value(std::move(attribute));
    }

    std::optional<Attribute> value(Attribute attribute) {
        while (!ended() && isBlank(byte())) ++at_;
        if (ended()) return std::nullopt;
        if (byte() == '"' || byte() == '\'') {
            const char quote = byte();
            for (++at_; !ended(); ++at_) {
                if (byte() == quote) {
                    ++at_;
                    return attribute;
                }
                attribute.value += loweredAscii(byte());
            }
            return std::nullopt;
        }
        for (; !ended(); ++at_) {
            if (isBlank(byte()) || byte() == '>') return attribute;
            attribute.value += loweredAscii(byte());
        }
        return std::nullopt;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Where UTF-8 text is cut to at most `cap` bytes: at the end, or at the start of the character the cap falls in.
std::size_t characterBoundary(std::string_view text, std::size_t cap) {
    if (text.size() <= cap) return text.size();
    std::size_t cut = cap;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
    return cut;
}

std::string cutAtCharacter(std::string text, std::size_t cap) {
    text.resize(characterBoundary(text, cap));
    return text;
}

// ICU writes U+001A for a byte that does not read in some encodings (Shift_JIS, EUC-KR); browsers write U+FFFD in
// every one. In GBK and gb18030, a lone byte 0x80 is the euro sign.
template <bool euroAt0x80>
void writeReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char* bytes, int32_t length,
                               UConverterCallbackReason reason, UErrorCode* status) {
    if (reason > UCNV_IRREGULAR) return;
    *status = U_ZERO_ERROR;
    const UChar replacement = euroAt0x80 && length == 1 && bytes[0] == '\x80' ? 0x20AC : 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// The bytes read by an ICU converter, a piece at a time, until the text reaches the cap. When `more` bytes follow
// these, a character they cut short at their end is left out.
std::string readWith(const char* converterName, std::string_view bytes, bool more, std::size_t cap) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(converterName, &status), ucnv_close);
    const bool gb18030 = std::string_view(converterName) == "GB18030";
    ucnv_setToUCallBack(converter.get(), gb18030 ? writeReplacementCharacter<true> : writeReplacementCharacter<false>,
                        nullptr, nullptr, nullptr, &status);
    // The table names converters that ICU's data holds: only a broken installation gets here.
    if (U_FAILURE(status)) return std::string(kReplacementCharacter);
    std::string text;
    std::array<UChar, 8192> units;
    std::size_t carried = 0;  // the first half of a surrogate pair, whose second half comes in the next piece
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    do {
        UChar* target = units.data() + carried;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, end, nullptr, !more, &status);
        const auto count = static_cast<std::size_t>(target - units.data());
        carried = status == U_BUFFER_OVERFLOW_ERROR && count > 0 && U16_IS_LEAD(units[count - 1]) ? 1 : 0;
        text += ns::textFromUtf16(std::u16string_view(units.data(), count - carried));
        if (carried) units[0] = units[count - 1];
    } while (status == U_BUFFER_OVERFLOW_ERROR && text.size() < cap);
    return text;
}

// The bytes of an encoding read here, each a character, until the text reaches the cap.
std::string readByBytes(UChar32 (*pastAscii)(unsigned char), std::string_view bytes, std::size_t cap) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && text.size() < cap; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const UChar32 c = byte < 0x80 ? byte : pastAscii(byte);
        char encoded[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(encoded, length, c);
        text.append(encoded, static_cast<std::size_t>(length));
    }
    return text;
}

// Text in an encoding written here: a character it has no byte for as "&#N;", as forms write it.
std::string writeByBytes(UChar32 (*pastAscii)(unsigned char), std::string_view text) {
    std::string bytes;
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0) c = 0xFFFD;
        unsigned byte = c < 0x80 ? static_cast<unsigned>(c) : 0x80;
        while (c >= 0x80 && byte <= 0xFF && pastAscii(static_cast<unsigned char>(byte)) != c) ++byte;
        if (byte <= 0xFF)
            bytes += static_cast<char>(byte);
        else
            bytes += "&#" + std::to_string(c) + ";";
    }
    return bytes;
}

}  // namespace

PageEncoding PageEncoding::utf8() { return PageEncoding(indexOf("UTF-8")); }

PageEncoding PageEncoding::gb18030() { return PageEncoding(indexOf("gb18030")); }

std::optional<PageEncoding> PageEncoding::forLabel(std::string_view label) {
    while (!label.empty() && isBlank(label.front())) label.remove_prefix(1);
    while (!label.empty() && isBlank(label.back())) label.remove_suffix(1);
    std::string lower(label);
    std::transform(lower.begin(), lower.end(), lower.begin(), loweredAscii);
    const auto* found =
        std::find_if(std::begin(kLabels), std::end(kLabels), [&](const Label& l) { return l.label == lower; });
    if (found == std::end(kLabels)) return std::nullopt;
    return PageEncoding(indexOf(found->encoding));
}

std::optional<PageEncoding> PageEncoding::forMeta(std::string_view charset, std::string_view httpEquiv,
                                                  std::string_view content) {
    auto named = forLabel(charset);
    if (!named && ns::lowercaseAscii(httpEquiv) == "content-type")
        named = encodingInContent(ns::lowercaseAscii(content));
    if (!named) return std::nullopt;
    return declaredByMeta(*named);
}

PageEncoding::Found PageEncoding::ofPage(std::string_view charset, std::string_view bytes, std::size_t cap) {
    for (const auto& mark : kByteOrderMarks)
        if (bytes.starts_with(mark.bytes)) return {PageEncoding(indexOf(mark.encoding)), false};
    if (auto declared = forLabel(charset)) return {*declared, false};
    if (auto found = MetaPrescan(bytes.substr(0, cap)).encoding()) return {*found, false};
    return {guessedEncoding(bytes.substr(0, characterBoundary(bytes, cap))), true};
}

std::string_view PageEncoding::name() const { return kEncodings[index_].name; }

std::string PageEncoding::decode(std::string_view bytes, std::size_t cap) const {
    const Encoding& encoding = kEncodings[index_];
    const bool more = bytes.size() > cap;
    bytes = bytes.substr(0, cap);
    for (const auto& mark : kByteOrderMarks)
        if (mark.encoding == encoding.name && bytes.starts_with(mark.bytes)) bytes.remove_prefix(mark.bytes.size());
    if (encoding.name == "replacement") return std::string(bytes.empty() ? "" : kReplacementCharacter);
    const std::size_t textCap = cap <= SIZE_MAX / kMostTextPerByte ? cap * kMostTextPerByte : SIZE_MAX;
    if (encoding.pastAscii) return cutAtCharacter(readByBytes(encoding.pastAscii, bytes, textCap), textCap);
    return cutAtCharacter(readWith(encoding.reader, bytes, more, textCap), textCap);
}

std::string PageEncoding::encodeForForm(std::string_view text) const {
    const Encoding& encoding = kEncodings[index_];
    if (encoding.pastAscii) return writeByBytes(encoding.pastAscii, text);
    if (!encoding.writer) return std::string(text);
    return ns::encodeUnits(ns::utf16Units(text), encoding.writer, ns::Unencodable::DecimalReference)
        .value_or(std::string(text));
}

PageEncoding PageEncoding::forForm(std::string_view acceptCharset) const {
    constexpr std::string_view kParting = "\t\n\f\r ,";
    for (std::size_t at = 0; (at = acceptCharset.find_first_not_of(kParting, at)) != std::string_view::npos;) {
        const std::size_t end = acceptCharset.find_first_of(kParting, at);
        if (const auto named = forLabel(acceptCharset.substr(at, end - at))) return *named;
        at = end;
    }
    return *this;
}

}  // namespace ui
