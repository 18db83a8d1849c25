#include "ui/web/EncodingGuess.h"

#include "ui/web/AsciiBytes.h"
#include "ui/web/CjkReading.h"
#include "ui/web/EncodingSample.h"
#include "ui/web/LanguageLetters.h"
#include "ui/web/LanguageWords.h"
#include "ui/web/LatinEncodings.h"
#include "ui/web/SingleByteReading.h"

#include <uchardet.h>
#include <unicode/ucsdet.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
// A few kilobytes of words past ASCII tell how a text reads in single-byte encodings as well as more.
constexpr std::size_t kWordBytes = 4 << 10;
// The words that must read in an encoding, and not in the one the detectors name, for it to overrule them.
constexpr std::int64_t kSeveralWords = 2;
// The common characters of Chinese, Japanese or Korean that must read for such a text to overrule the detector.
constexpr std::int64_t kSeveralCharacters = 2;
// How much cheaper, in eighths of a bit, one reading's words must be as words of a language than another's for it to
// tell between them (see LanguageWords).
constexpr double kTellingCost = 8;
// How much cheaper a letter pair, in eighths of a bit, another reading's words must be to overrule both detectors.
constexpr double kOverrulingCost = 4;
// The words either side of a word past ASCII, in its sentence, that tell its language with it: its own letters are
// often too few to (Tromsø read as Tromsų of Lithuanian, në Tiranë as nė Tiranė).
constexpr std::size_t kWordsAround = 3;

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
// The reading stops once the rest of the bytes, were they all characters of two bytes, could not make it UTF-8.
bool readsMostlyAsUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t length = lengthOf(bytes);
    std::int64_t characters = 0, stray = 0;
    for (int32_t at = 0; at < length;) {
        UChar32 c;
        U8_NEXT(data, at, length, c);
        if (c < 0) {
            if (2 * ++stray > characters + (length - at) / 2) return false;
        } else if (c >= 0x80) {
            ++characters;
        }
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

// What ICU's detector finds: an encoding of Chinese, Japanese or Korean it is sure of, and the single-byte encodings
// it finds with more than the `least` confidence, best first.
struct Detected {
    std::optional<PageEncoding> sure;
    std::vector<PageEncoding> singleByte;
    std::string language;                // the first single-byte encoding's, as the detector names it ("pt")
    std::optional<PageEncoding> second;  // libuchardet's (see secondOpinion)
};

// KOI8-U reads every letter of KOI8-R alike and adds Ukrainian's, in codes of box drawing text does not use; and
// windows-1255 every letter of ISO-8859-8, and the shekel sign where that has ¤.
PageEncoding asShown(PageEncoding encoding) {
    if (encoding.name() == "KOI8-R") return *PageEncoding::forLabel("KOI8-U");
    if (encoding.name().starts_with("ISO-8859-8")) return *PageEncoding::forLabel("windows-1255");
    return encoding;
}

Detected detected(std::string_view bytes, int32_t least) {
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
        } else if (confidence > least) {
            if (found.singleByte.empty()) {
                const char* language = ucsdet_getLanguage(matches[i], &status);
                found.language = U_SUCCESS(status) && language ? language : "";
            }
            found.singleByte.push_back(asShown(*encoding));
        }
    }
    return found;
}

// The single-byte encodings the detector knows, in the order a tie goes where it names none of them: those of Latin
// first.
constexpr std::string_view kSingleByte[] = {
    "windows-1252", "windows-1250", "ISO-8859-2",   "windows-1254", "windows-1251", "KOI8-U",
    "ISO-8859-5",   "windows-1256", "ISO-8859-6",   "windows-1253", "ISO-8859-7",   "windows-1255",
};

bool writesLatin(PageEncoding encoding) {
    return std::ranges::find(kDetectedLatin, encoding.name()) != std::end(kDetectedLatin) ||
           std::ranges::find(kOtherLatin, encoding.name()) != std::end(kOtherLatin);
}

// The words of a text that hold a byte past ASCII, each followed by a blank, cut at kWordBytes.
std::string wordsPastAscii(std::string_view text) {
    const auto inWord = [](char c) { return isPastAscii(c) || isAsciiLetter(c); };
    std::string words;
    for (auto at = text.begin(); at != text.end() && words.size() < kWordBytes;) {
        const auto end = std::find_if_not(at, text.end(), inWord);
        if (std::any_of(at, end, isPastAscii)) words.append(at, end) += ' ';
        at = std::find_if(end, text.end(), inWord);
    }
    words.resize(std::min(words.size(), kWordBytes));
    return words;
}

// The words of a text that hold a byte past ASCII with the kWordsAround words either side of each in its sentence (a
// full stop, a question or exclamation mark, a line break or a tag ends one), those of one letter left out, each
// followed by a blank, cut at kWordBytes.
std::string wordsInContext(std::string_view text) {
    const auto inWord = [](char c) { return isPastAscii(c) || isAsciiLetter(c); };
    const auto endsSentence = [](char c) {
        return c == '.' || c == '!' || c == '?' || c == '\n' || c == '<' || c == '>';
    };
    struct Word {
        std::string_view letters;
        bool pastAscii;
        std::size_t sentence;
    };
    std::vector<Word> all;
    std::size_t sentence = 0;
    for (auto at = std::find_if(text.begin(), text.end(), inWord); at != text.end();) {
        const auto end = std::find_if_not(at, text.end(), inWord);
        all.push_back({std::string_view(at, end), std::any_of(at, end, isPastAscii), sentence});
        at = std::find_if(end, text.end(), inWord);
        if (std::any_of(end, at, endsSentence)) ++sentence;
    }
    std::vector<bool> kept(all.size());
    for (std::size_t word = 0; word < all.size(); ++word) {
        if (!all[word].pastAscii) continue;
        const std::size_t last = std::min(word + kWordsAround, all.size() - 1);
        for (std::size_t around = word - std::min(word, kWordsAround); around <= last; ++around)
            kept[around] = kept[around] || all[around].sentence == all[word].sentence;
    }
    std::string words;
    for (std::size_t word = 0; word < all.size() && words.size() < kWordBytes; ++word)
        if (kept[word] && all[word].letters.size() > 1) words.append(all[word].letters) += ' ';
    words.resize(std::min(words.size(), kWordBytes));
    return words;
}

// The words of wordsPastAscii longer than one letter: a lone letter past ASCII (Portuguese à, ŕ in windows-1250) tells
// nothing of the encoding, most signs of one encoding being a letter of another.
std::string wordsOfSeveralLetters(std::string_view words) {
    std::string several;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        if (end - at > 1) several.append(words.substr(at, end - at)) += ' ';
        at = end + 1;
    }
    return several;
}

// The order in which the detector names the single-byte encodings a text may be in: those of Latin as it ranks them
// on the whole text, whose ASCII words tell its language too; those of other scripts as it ranks them on the text's
// words past ASCII alone, which ASCII words of another language (English around Russian) would outweigh.
std::vector<PageEncoding> namedSingleByte(std::string_view words, const Detected& found) {
    std::vector<PageEncoding> named;
    std::ranges::copy_if(found.singleByte, std::back_inserter(named), writesLatin);
    std::ranges::copy_if(detected(words, 0).singleByte, std::back_inserter(named),
                         [](PageEncoding encoding) { return !writesLatin(encoding); });
    return named;
}

struct SingleByteGuess {
    PageEncoding encoding;
    SingleByteReading reading;
};

// The single-byte encoding a text's words past ASCII read best in (see SingleByteReading), where they read as words in
// any: of those that read alike, the one whose words hold the most frequent letters of their script, then the first
// the detector names (see namedSingleByte), then the first of kSingleByte.
std::optional<SingleByteGuess> singleByteGuess(std::string_view words, const Detected& found) {
    std::vector<SingleByteGuess> guesses;
    const auto read = [&](PageEncoding encoding) {
        if (std::ranges::find(guesses, encoding, &SingleByteGuess::encoding) == guesses.end())
            guesses.push_back({encoding, SingleByteReading::of(encoding, words)});
    };
    for (const std::string_view name : kSingleByte) read(*PageEncoding::forLabel(name));
    for (const PageEncoding encoding : found.singleByte) read(encoding);
    const auto rank = [](const SingleByteGuess& guess) {
        return std::pair(guess.reading.weight(), guess.reading.frequentLetters);
    };
    const auto best = rank(*std::ranges::max_element(guesses, {}, rank));
    if (best.first <= 0) return std::nullopt;
    std::erase_if(guesses, [&](const SingleByteGuess& guess) { return rank(guess) != best; });
    if (guesses.size() > 1) {
        for (const PageEncoding encoding : namedSingleByte(words, found)) {
            const auto named = std::ranges::find(guesses, encoding, &SingleByteGuess::encoding);
            if (named != guesses.end()) return *named;
        }
    }
    return guesses.front();
}

// libuchardet's answer on the words of a text that hold a byte past ASCII (see wordsPastAscii), where it names a
// single-byte encoding a page may be in: those words tell it as much as the whole text, in a fraction of the time.
std::optional<PageEncoding> secondOpinion(std::string_view text) {
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), text.data(), text.size()) != 0) return std::nullopt;
    uchardet_data_end(detector.get());
    const auto encoding = PageEncoding::forLabel(uchardet_get_charset(detector.get()));
    if (!encoding || !guessable(*encoding) || std::ranges::find(kMultiByte, encoding->name()) != std::end(kMultiByte))
        return std::nullopt;
    return asShown(*encoding);
}

// Whether one encoding's reading of the words overrules another's: several of them read as words in it and as none
// or as signs in the other, and more than the other way round.
bool overrules(PageEncoding encoding, PageEncoding other, std::string_view words) {
    const std::int64_t evidence = SingleByteReading::wordsReadOnlyIn(encoding, other, words);
    return evidence >= kSeveralWords && evidence > SingleByteReading::wordsReadOnlyIn(other, encoding, words);
}

// How the words read as words of one language in an encoding.
LanguageWords languageWordsIn(PageEncoding encoding, std::string_view words) {
    return LanguageWords::of(encoding.decode(words, words.size()));
}

// Whether the words read in the encoding as words, none as no word, and as words of one language.
bool readsAsOneLanguage(PageEncoding encoding, std::string_view words) {
    const SingleByteReading reading = SingleByteReading::of(encoding, words);
    return reading.malformed == 0 && reading.words + reading.capitalised > 0 &&
           languageWordsIn(encoding, words).ofOneLanguage();
}

// Whether libuchardet's encoding reads as letters of words what reads as signs in another: its reading makes no word
// that reads as none, and several words the other does not read as words, letters at their ends that are punctuation
// in the other counted (Maltese's Avviż and il-Ħadd of ISO-8859-3 are Avvi¿ and il-¡add of windows-1252), or one of a
// language (©ibeniku of windows-1252 is Šibeniku of ISO-8859-2; «Open day» of windows-1252 reads as ŤOpen dayť, no
// word in ISO-8859-2).
bool readsSignsAsWords(PageEncoding second, PageEncoding signs, std::string_view words) {
    const std::int64_t evidence =
        SingleByteReading::wordsReadOnlyIn(second, signs, words, SingleByteReading::Edges::Kept);
    return evidence > 0 && SingleByteReading::of(second, words).malformed == 0 &&
           (evidence >= kSeveralWords || readsAsOneLanguage(second, words));
}

// The single-byte encoding the guess starts from: ICU's detector's, or libuchardet's where it reads the words of the
// text better. Where the two read them alike, lone letters aside, ICU's; where one reads more of them as words than the
// other (where the other reads signs or none), that one; where libuchardet's reads no word of letters, ICU's, signs
// being no evidence. Else, both reading words, the one whose words, with the words around them (`context`, see
// wordsInContext), read as words of a language where the other's read clearly worse as any (see LanguageWords); else
// the one whose words alone, without the words around them, read clearly cheaper, as words of one language, as a word
// of another language among English ones does (Ručno of windows-1250, Ruèno of windows-1252). Else, the words not telling
// the readings apart, windows-1252 where both are readings of Latin and neither reads more of the words as words than
// it, as browsers take Latin text (Breton, Friulian, Scottish Gaelic, which no dictionary here speaks); else
// libuchardet's where ICU's detector finds its reading plausible too; else ICU's where it knows the language: shown the
// words alone, without the ASCII words around them that sway it, it reads them alike and names a language whose
// alphabet holds the letters (Portuguese, not Lithuanian read as French).
std::optional<PageEncoding> startingSingleByte(const Detected& found, std::string_view words,
                                               std::string_view context) {
    const auto icu = found.singleByte.empty() ? std::nullopt : std::optional(found.singleByte.front());
    const auto second = found.second;
    if (!icu || !second) return icu ? icu : second;
    const std::string telling = wordsOfSeveralLetters(words);
    const auto readsAlike = [&](PageEncoding one, PageEncoding other) {
        return one.decode(telling, telling.size()) == other.decode(telling, telling.size());
    };
    if (readsAlike(*second, *icu)) return icu;
    const std::int64_t forSecond = SingleByteReading::wordsReadOnlyIn(*second, *icu, words);
    const std::int64_t forIcu = SingleByteReading::wordsReadOnlyIn(*icu, *second, words);
    if (forSecond != forIcu) return forSecond > forIcu ? second : icu;
    const SingleByteReading secondReading = SingleByteReading::of(*second, words);
    if (secondReading.lettersRead.none()) return icu;
    const double secondCost = languageWordsIn(*second, context).cost, icuCost = languageWordsIn(*icu, context).cost;
    if (std::abs(secondCost - icuCost) >= kTellingCost) return secondCost < icuCost ? second : icu;
    const LanguageWords secondAlone = languageWordsIn(*second, telling), icuAlone = languageWordsIn(*icu, telling);
    if (std::abs(secondAlone.cost - icuAlone.cost) >= kTellingCost) {
        const LanguageWords& cheaper = secondAlone.cost < icuAlone.cost ? secondAlone : icuAlone;
        if (cheaper.ofOneLanguage()) return secondAlone.cost < icuAlone.cost ? second : icu;
    }
    const PageEncoding western = *PageEncoding::forLabel("windows-1252");
    const auto readsNoMoreWords = [&](PageEncoding encoding) {
        return SingleByteReading::wordsReadOnlyIn(encoding, western, words) <=
               SingleByteReading::wordsReadOnlyIn(western, encoding, words);
    };
    if (writesLatin(*icu) && writesLatin(*second) && readsNoMoreWords(*icu) && readsNoMoreWords(*second))
        return western;
    if (std::ranges::any_of(found.singleByte, [&](PageEncoding encoding) { return readsAlike(encoding, *second); }))
        return second;
    const SingleByteReading icuReading = SingleByteReading::of(*icu, words);
    const Detected alone = detected(words, 0);
    const bool icuKnowsTheLanguage =
        !alone.singleByte.empty() && readsAlike(alone.singleByte.front(), *icu) &&
        readAsLanguage(*icu, icuReading.lettersRead | icuReading.lettersAlone, alone.language);
    return icuKnowsTheLanguage ? icu : second;
}

// The single-byte encoding of Latin that reads the same letters as words as `start`, one of Latin, does, and clearly
// more cheaply as words of a language with the words around them (`context`), if any; else `start`. Both detectors
// read Icelandic's ð ö ý as ğ ö ı of windows-1254, and Italian's città più as cittą pił of ISO-8859-13 or cittŕ piů
// of ISO-8859-2 on a few words.
PageEncoding cheapestAlike(PageEncoding start, std::string_view words, std::string_view context,
                           const Detected& found) {
    if (!writesLatin(start)) return start;
    const std::string telling = wordsOfSeveralLetters(words);
    const std::string startText = start.decode(telling, telling.size());
    const SingleByteReading startReading = SingleByteReading::of(start, words);
    const auto readsAlike = [&](const SingleByteReading& reading) {
        return reading.malformed == 0 && reading.words == startReading.words &&
               reading.capitalised == startReading.capitalised && reading.letters == startReading.letters;
    };
    std::vector<PageEncoding> candidates(found.singleByte);
    for (const std::string_view name : kSingleByte) candidates.push_back(*PageEncoding::forLabel(name));
    for (const std::string_view name : kOtherLatin) candidates.push_back(*PageEncoding::forLabel(name));
    PageEncoding cheapest = start;
    const LanguageWords startWords = languageWordsIn(start, context);
    double cheapestCost = startWords.cost - kOverrulingCost * static_cast<double>(startWords.pairs);
    for (const PageEncoding candidate : candidates) {
        const std::string text = candidate.decode(telling, telling.size());
        if (!writesLatin(candidate) || text == startText) continue;
        if (!readsAlike(SingleByteReading::of(candidate, words))) continue;
        const LanguageWords read = languageWordsIn(candidate, context);
        // Of readings as cheap, the first named stands: ISO-8859-10 and -15 read Icelandic's letters as windows-1252 does.
        if (read.cost < cheapestCost && read.ofOneLanguage()) {
            cheapest = candidate;
            cheapestCost = read.cost;
        }
    }
    return cheapest;
}

struct CjkGuess {
    PageEncoding encoding;
    CjkReading reading;
};

// The encoding of Chinese, Japanese or Korean the text reads best in, where it could be in any: GB18030 where too
// few characters tell them apart.
std::optional<CjkGuess> cjkGuess(std::string_view text) {
    const Candidate* best = nullptr;
    CjkReading bestReading{};
    for (const Candidate& candidate : kCandidates) {
        const CjkReading reading = CjkReading::of(candidate.encoding, text);
        if (reading.plausible() && (!best || reading.weight() > bestReading.weight())) {
            best = &candidate;
            bestReading = reading;
        }
    }
    if (!best) return std::nullopt;
    if (bestReading.characters() < kTellingCharacters) return CjkGuess{PageEncoding::gb18030(), bestReading};
    return CjkGuess{*PageEncoding::forLabel(best->label), bestReading};
}

// Whether the text reads fluently in an encoding of Chinese, Japanese or Korean (see CjkReading); ISO-2022-JP, whose
// escapes tell it, always does.
bool readsFluentlyIn(PageEncoding encoding, std::string_view text) {
    const auto* candidate = std::ranges::find_if(
        kCandidates, [&](const Candidate& c) { return PageEncoding::forLabel(c.label) == encoding; });
    return candidate == std::end(kCandidates) || CjkReading::of(candidate->encoding, text).fluent();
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
    Detected found = detected(text, kNoEvidence);
    const std::string_view read = std::string_view(text).substr(0, kReadBytes);
    // A sign is no evidence for an encoding in which it happens to be a letter (€ of windows-1252 is Ђ of
    // windows-1251): text whose bytes past ASCII all read as signs outside words in the detector's encoding is read
    // in it, and else, where they do in windows-1252, which the detector names for Western text, in that. Unless
    // libuchardet, which weighs the letters around them, reads the signs as letters making several words of its
    // encoding (przypominaj¹ ¿e is przypominają że of windows-1250).
    const auto icu = found.singleByte.empty() ? std::nullopt : std::optional(found.singleByte.front());
    const PageEncoding western = *PageEncoding::forLabel("windows-1252");
    const std::string words = wordsPastAscii(read);
    found.second = secondOpinion(words);
    std::optional<PageEncoding> signs;
    if (icu && SingleByteReading::readsAsSigns(*icu, read))
        signs = icu;
    else if (SingleByteReading::readsAsSigns(western, read))
        signs = western;
    if (signs) return found.second && readsSignsAsWords(*found.second, *signs, words) ? *found.second : *signs;
    const auto single = singleByteGuess(words, found);
    const std::string context = wordsInContext(read);
    auto start = startingSingleByte(found, words, context);
    if (single && (!start || overrules(single->encoding, *start, words))) start = single->encoding;
    if (start) start = cheapestAlike(*start, words, context, found);
    const SingleByteReading startReading = start ? SingleByteReading::of(*start, words) : SingleByteReading{};
    // Each side's fluent reading seldom comes of the other's text: text of a single-byte script reads as common
    // characters now and then, and the detector may be sure of it so, but seldom without a fault or many uncommon
    // characters; and Chinese, Japanese or Korean seldom reads as words of one script in small letters, nor as such
    // words throughout, most of its bytes letters rather than signs.
    const auto pastAscii = std::ranges::count_if(words, isPastAscii);
    const auto readsThroughout = [&](const SingleByteReading& reading) {
        return reading.fluent() && 2 * reading.letters >= pastAscii;
    };
    const bool readsAsWords = (single && readsThroughout(single->reading)) || readsThroughout(startReading);
    // A reading of Chinese, Japanese or Korean never overrules words of one language (a Thai headline, борщ of
    // KOI8-R in English).
    const bool ofOneLanguage = start && readsAsOneLanguage(*start, words);
    if (found.sure && !ofOneLanguage && !(readsAsWords && !readsFluentlyIn(*found.sure, read))) return *found.sure;
    const auto cjk = cjkGuess(read);
    if (cjk && cjk->reading.fluent() && cjk->reading.common >= kTellingCharacters && !readsAsWords)
        return cjk->encoding;
    // Text that reads in no single-byte encoding as words does, and fluently in one of Chinese, Japanese or Korean as
    // several common characters, reads in that (two hanzi read as a Thai word as often as not); a single character is
    // no evidence (µm of windows-1252 is a hanzi of Big5). Bytes that read as nothing anywhere show as windows-1252's
    // signs.
    const bool cjkTells = cjk && cjk->reading.fluent() && cjk->reading.common >= kSeveralCharacters;
    if (start && (startReading.fluent() || ofOneLanguage || !cjkTells)) return *start;
    return cjk ? cjk->encoding : western;
}

}  // namespace ui
