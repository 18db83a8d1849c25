#pragma once

#include "ui/testing/DetectorsAlone.h"
#include "ui/web/PageEncoding.h"

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui::testing {

// Pages weighed against the detectors are read whole: none comes near this.
inline constexpr std::size_t kComparisonCap = 1 << 20;

inline const std::string kEnglishParagraph =
    "The city library is extending its opening hours: from Monday the reading room will stay open until ten in the "
    "evening, and on Saturdays it will open at nine in the morning. The director said the decision was taken after a "
    "survey of readers, who had complained about queues and a shortage of seats.";

// Vietnamese as windows-1258 writes it: a letter with its shape (ê, ơ, ă) in one code, its tone mark after it.
inline std::string asWindows1258Writes(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    icu::UnicodeString written, letter, tone;
    const auto flush = [&] {
        written += nfc->normalize(letter, status);
        written += tone;
        letter.remove();
        tone.remove();
    };
    for (int32_t at = 0; at < decomposed.length(); ++at) {
        const char16_t unit = decomposed[at];
        const bool isTone = unit == 0x300 || unit == 0x301 || unit == 0x303 || unit == 0x309 || unit == 0x323;
        const bool isMark = isTone || unit == 0x302 || unit == 0x306 || unit == 0x31B;
        if (!isMark) flush();
        (isTone ? tone : letter) += unit;
    }
    flush();
    std::string out;
    return written.toUTF8String(out);
}

// `text` (UTF-8) from its `word`th word on, to its `count`th character at most.
inline std::string slice(std::string_view text, int word, std::size_t count) {
    std::size_t at = 0;
    for (int w = 0; w < word && at != std::string_view::npos; ++w) at = text.find(' ', at + 1);
    text = at == std::string_view::npos ? text : text.substr(at == 0 ? 0 : at + 1);
    std::size_t end = 0;
    for (std::size_t counted = 0; end < text.size() && counted < count; ++counted)
        for (++end; end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;) ++end;
    return std::string(text.substr(0, end));
}

// The slices each text is weighed in: from its first and its 13th word, short, middling and long.
inline constexpr int kSliceFirstWords[] = {0, 12};
inline constexpr std::size_t kSliceLengths[] = {40, 100, 250};

// The text's bytes in groups of `words` words each, parted where it has blanks.
inline std::vector<std::string> wordGroups(const std::string& bytes, int words) {
    std::vector<std::string> groups;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = at;
        for (int word = 0; word < words && end != std::string::npos; ++word) end = bytes.find(' ', end + 1);
        end = std::min(end, bytes.size());
        groups.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return groups;
}

// The text's words in rows of a table, each row with a few figures.
inline std::string inTableOfNumbers(const std::string& bytes) {
    std::string table = "<table>";
    int row = 0;
    for (const std::string& words : wordGroups(bytes, 4)) {
        table += "<tr><td>" + words + "</td><td>" + std::to_string(1200 + row * 37) + "</td><td>" +
                 std::to_string(row * 3) + ",50</td><td>2024-0" + std::to_string(row % 9 + 1) + "-1" +
                 std::to_string(row % 10) + "</td></tr>\n";
        ++row;
    }
    return table + "</table>";
}

inline const std::string& longLog() {
    static const std::string log = [] {
        std::string lines;
        for (int line = 0; lines.size() < (70 << 10); ++line)
            lines += "line " + std::to_string(line) + ": request served\n";
        return lines;
    }();
    return log;
}

// Where a text's bytes stand on a page.
struct Placing {
    const char* name;
    std::string (*page)(const std::string& bytes);
};

inline const Placing kPlacings[] = {
    {"alone", [](const std::string& bytes) { return "<html><body><p>" + bytes + "</p></body></html>"; }},
    {"after English in one paragraph",
     [](const std::string& bytes) {
         return "<html><body><p>" + kEnglishParagraph + " " + bytes + "</p></body></html>";
     }},
    {"title only",
     [](const std::string& bytes) {
         return "<html><head><title>" + bytes + "</title></head><body><p>" + kEnglishParagraph + "</p></body></html>";
     }},
    {"attribute only",
     [](const std::string& bytes) {
         return "<html><body><p><img src=\"photo.jpg\" alt=\"" + bytes + "\">" + kEnglishParagraph +
                "</p></body></html>";
     }},
    {"in a table of numbers",
     [](const std::string& bytes) { return "<html><body>" + inTableOfNumbers(bytes) + "</body></html>"; }},
    {"past 70 KB in pre",
     [](const std::string& bytes) { return "<html><body><pre>" + longLog() + bytes + "</pre></body></html>"; }},
};

// Whether each reader reads a page right, and what the guess read where it did not.
struct Reading {
    bool guess, icu, uchardet;
    std::string guessed;
};

// Each reader is right on a page when the encoding it names reads the page as its own encoding does. `bytes` are the
// text's on the page, shown as the guess reads them.
// Romanian's ş ţ written with a cedilla below, as windows-1250 and ISO-8859-2 hold them, or with a comma below, as
// ISO-8859-16 does.
inline std::string withRomanianMarks(std::string text, bool commas) {
    for (auto [from, to] : {std::pair{"ş", "ș"}, {"ţ", "ț"}, {"Ş", "Ș"}, {"Ţ", "Ț"}}) {
        if (!commas) std::swap(from, to);
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, std::string_view(from).size(), to);
    }
    return text;
}

inline Reading readPage(const std::string& page, const std::string& bytes, PageEncoding written) {
    // The two forms are one letter to Romanian's readers, written at the same bytes: no reader can tell which was
    // meant, and either reads right.
    const std::string text = withRomanianMarks(written.decode(page, kComparisonCap), true);
    const auto readsRight = [&](std::optional<PageEncoding> named) {
        return named && withRomanianMarks(named->decode(page, kComparisonCap), true) == text;
    };
    const PageEncoding guessed = PageEncoding::ofPage("", page, kComparisonCap).encoding;
    return {readsRight(guessed), readsRight(icuAlone(page)), readsRight(uchardetAlone(page)),
            std::string(guessed.name()) + ": " + guessed.decode(bytes, kComparisonCap)};
}

// How many pages each reader reads right, and the first page the guess misreads where a detector alone reads it.
struct Tally {
    int guess = 0, icu = 0, uchardet = 0, pages = 0;
    std::string firstMisread;

    void add(const Reading& reading) {
        ++pages;
        guess += reading.guess;
        icu += reading.icu;
        uchardet += reading.uchardet;
        if (!reading.guess && (reading.icu || reading.uchardet) && firstMisread.empty())
            firstMisread = reading.guessed;
    }
};

// The guess reads at least as many of the pages right as either detector alone.
inline void expectAtLeastEitherDetector(const std::string& pages, const Tally& tally) {
    SCOPED_TRACE(pages + ": the guess reads " + std::to_string(tally.guess) + " of " + std::to_string(tally.pages) +
                 " pages right, ICU's detector " + std::to_string(tally.icu) + ", libuchardet " +
                 std::to_string(tally.uchardet) +
                 (tally.firstMisread.empty() ? "" : "; it reads one as " + tally.firstMisread));
    EXPECT_GE(tally.guess, tally.icu);
    EXPECT_GE(tally.guess, tally.uchardet);
}

}  // namespace ui::testing
