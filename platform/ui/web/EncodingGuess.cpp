#include "ui/web/EncodingGuess.h"

#include "ui/web/CjkReading.h"
#include "ui/web/EncodingSample.h"

#include <unicode/ucsdet.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

namespace ui {
namespace {

// ICU's detector is sure of a text in an encoding of Chinese, Japanese or Korean from a dozen characters on; below
// that each such encoding scores 10, its no-evidence level, and single-byte encodings score up to some 60 on a few
// bytes of them, the more so for the ASCII words around them. Their structure tells them apart there (CjkReading).
constexpr int32_t kSure = 50;
constexpr int32_t kNoEvidence = 10;
// The detector weighs single-byte encodings by no more than the first 8 KB it is shown; 64 KB of text tell as much
// as a whole page, in a few milliseconds rather than some forty.
constexpr std::size_t kSampleBytes = 64 << 10;
// Below this many characters, a text in one of the encodings of Chinese, Japanese or Korean reads as common
// characters in others as often as not; 16 KB of text tell as much as more, in a fraction of a millisecond each.
constexpr std::int64_t kTellingCharacters = 6;
constexpr std::size_t kReadBytes = 16 << 10;

struct Candidate {
    CjkEncoding encoding;
    std::string_view label;
};

// In the order a tie goes (see CjkEncoding): GB18030 first, the program speaking Chinese.
constexpr Candidate kCandidates[] = {
    {CjkEncoding::Gb18030, "gb18030"},    {CjkEncoding::EucJp, "EUC-JP"}, {CjkEncoding::Big5, "Big5"},
    {CjkEncoding::ShiftJis, "Shift_JIS"}, {CjkEncoding::EucKr, "EUC-KR"},
};
constexpr std::string_view kMultiByte[] = {"gb18030", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "ISO-2022-JP"};

int32_t lengthOf(std::string_view bytes) {
    return static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
}

bool isPastAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Whether at least twice as many characters past ASCII read as UTF-8 as bytes do not. Text in the other encodings
// pages are written in goes the other way: a byte pair that happens to read as UTF-8 for some three that do not.
bool readsMostlyAsUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = lengthOf(bytes);
    std::size_t characters = 0, stray = 0;
    for (int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(data, at, length, c);
        if (c < 0)
            ++stray;
        else if (c >= 0x80)
            ++characters;
    }
    return characters >= 2 * stray;
}

// The part of a page the guess is made from: its text (EncodingSample), or where no text of it has a byte past ASCII,
// its markup from the tag before the first such byte.
std::string sample(std::string_view bytes) {
    std::string text = encodingSample(bytes, kSampleBytes);
    if (!text.empty()) return text;
    const std::size_t high =
        static_cast<std::size_t>(std::find_if(bytes.begin(), bytes.end(), isPastAscii) - bytes.begin());
    const std::size_t tag = bytes.rfind('<', high);
    return std::string(bytes.substr(tag == std::string_view::npos ? 0 : tag, kSampleBytes));
}

// An encoding the detector may name that a guess may be: UTF-8 and UTF-16 are not what bytes that failed as UTF-8
// are, and the replacement encoding (ISO-2022-KR, ISO-2022-CN) would show nothing.
bool guessable(PageEncoding encoding) {
    const std::string_view name = encoding.name();
    return name != "UTF-8" && name != "UTF-16BE" && name != "UTF-16LE" && name != "replacement";
}

// What ICU's detector finds: an encoding of Chinese, Japanese or Korean it is sure of, and the single-byte encoding
// it finds best, where it finds one past its no-evidence level.
struct Detected {
    std::optional<PageEncoding> sure;
    std::optional<PageEncoding> singleByte;
};

Detected detected(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    ucsdet_enableInputFilter(detector.get(), true);  // markup, where the sample is markup, is passed over
    ucsdet_setText(detector.get(), bytes.data(), lengthOf(bytes), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    Detected found;
    for (int32_t i = 0; i < count && U_SUCCESS(status); ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        const auto encoding = U_SUCCESS(status) ? PageEncoding::forLabel(name) : std::nullopt;
        if (!encoding || !guessable(*encoding)) continue;
        if (std::ranges::find(kMultiByte, encoding->name()) != std::end(kMultiByte)) {
            if (confidence >= kSure) {
                found.sure = encoding;
                break;
            }
        } else if (!found.singleByte && confidence > kNoEvidence) {
            found.singleByte = encoding;
        }
    }
    return found;
}

// The encoding of Chinese, Japanese or Korean the text reads best in, where it could be in any: GB18030 where too
// few characters tell them apart.
std::optional<PageEncoding> readEncoding(std::string_view text) {
    const Candidate* best = nullptr;
    CjkReading bestReading{};
    for (const Candidate& candidate : kCandidates) {
        const CjkReading reading = CjkReading::of(candidate.encoding, text.substr(0, kReadBytes));
        if (reading.plausible() && (!best || reading.weight() > bestReading.weight())) {
            best = &candidate;
            bestReading = reading;
        }
    }
    if (!best) return std::nullopt;
    if (bestReading.characters() < kTellingCharacters) return PageEncoding::gb18030();
    return PageEncoding::forLabel(best->label);
}

}  // namespace

PageEncoding guessedEncoding(std::string_view bytes) {
    if (std::none_of(bytes.begin(), bytes.end(), isPastAscii)) {
        const bool escaped = bytes.find('\x1B') != std::string_view::npos;
        return escaped && CjkReading::of(CjkEncoding::Iso2022Jp, bytes).plausible()
                   ? *PageEncoding::forLabel("ISO-2022-JP")
                   : PageEncoding::utf8();
    }
    if (readsMostlyAsUtf8(bytes)) return PageEncoding::utf8();
    const std::string text = sample(bytes);
    const Detected found = detected(text);
    if (found.sure) return *found.sure;
    if (const auto read = readEncoding(text)) return *read;
    return found.singleByte.value_or(PageEncoding::gb18030());
}

}  // namespace ui
