#include "ui/web/EncodingGuess.h"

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
// that each such encoding scores 10, and single-byte encodings score up to some 60 on a few bytes of them, the more
// so for the ASCII words around them.
constexpr int32_t kSure = 50;
constexpr int32_t kNoEvidence = 10;
constexpr std::size_t kSampleBytes = 64 << 10;
constexpr std::string_view kMultiByte[] = {"gb18030", "Big5", "Shift_JIS", "EUC-JP", "EUC-KR", "ISO-2022-JP"};

int32_t lengthOf(std::string_view bytes) {
    return static_cast<int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
}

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

// The part of a page the detector is shown. It weighs single-byte encodings by no more than the first 8 KB, and a
// page's text past ASCII often follows a long head of scripts and styles, so the part starts at the tag before the
// first byte past ASCII; 64 KB tell as much as a whole page, in a few milliseconds rather than some forty.
std::string_view sample(std::string_view bytes) {
    const auto high =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const std::size_t tag = bytes.rfind('<', static_cast<std::size_t>(high - bytes.begin()));
    return bytes.substr(tag == std::string_view::npos ? 0 : tag, kSampleBytes);
}

// An encoding the detector may name that a guess may be: UTF-8 and UTF-16 are not what bytes that failed as UTF-8
// are, and the replacement encoding (ISO-2022-KR, ISO-2022-CN) would show nothing.
bool guessable(PageEncoding encoding) {
    const std::string_view name = encoding.name();
    return name != "UTF-8" && name != "UTF-16BE" && name != "UTF-16LE" && name != "replacement";
}

// The detector's guess of an encoding browsers know: one of Chinese, Japanese or Korean it is sure of; else GB18030
// when the bytes read as GB18030; else its best, if it found anything at all; else GB18030.
PageEncoding detected(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
    ucsdet_enableInputFilter(detector.get(), true);  // markup is passed over
    ucsdet_setText(detector.get(), bytes.data(), lengthOf(bytes), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) return PageEncoding::gb18030();
    std::optional<PageEncoding> best;
    int32_t bestConfidence = 0;
    bool readsAsGb18030 = false;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status)) break;
        const auto encoding = PageEncoding::forLabel(name);
        if (!encoding || !guessable(*encoding)) continue;
        const bool multiByte = std::ranges::find(kMultiByte, encoding->name()) != std::end(kMultiByte);
        if (multiByte && confidence >= kSure) return *encoding;
        readsAsGb18030 = readsAsGb18030 || *encoding == PageEncoding::gb18030();
        if (!best) {
            best = encoding;
            bestConfidence = confidence;
        }
    }
    if (readsAsGb18030 || !best || bestConfidence <= kNoEvidence) return PageEncoding::gb18030();
    return *best;
}

}  // namespace

PageEncoding guessedEncoding(std::string_view bytes) {
    if (readsMostlyAsUtf8(bytes)) return PageEncoding::utf8();
    return detected(sample(bytes));
}

}  // namespace ui
