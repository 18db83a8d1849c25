/*
 * Wraps ICU regular expressions for callers that hold UTF-8 text. Each call converts its text to
 * UTF-16 through Subject, runs a new matcher over it, and maps the resulting positions back to
 * bytes through the offsets recorded during conversion. The compiled pattern is the only state
 * kept between calls, and copies of a Regex share it.
 */
#include "foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ns {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// A text in UTF-16 with the UTF-8 byte offset of every unit (and of the end), so that ranges
// can be given in both. Invalid bytes become U+FFFD.
struct Subject {
    icu::UnicodeString units;
    std::vector<std::size_t> byteOffsets;

    explicit Subject(std::string_view text) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        byteOffsets.reserve(text.size() + 1);
        // U8_NEXT moves `i` past the character itself, which is why the loop has no increment.
        for (int32_t i = 0; i < length;) {
            const auto start = static_cast<std::size_t>(i);
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            if (c < 0) c = 0xFFFD;
            units.append(c);
            // Gives every unit just added the byte where its character starts. A character outside
            // the BMP adds two units with the same offset: "😀看" yields 0, 0, 4 and then 7 for the
            // end.
            byteOffsets.resize(static_cast<std::size_t>(units.length()), start);
        }
        byteOffsets.push_back(text.size());
    }
};

// Call only right after a successful find, since it reads the matcher's current position.
RegexMatch currentMatch(const icu::RegexMatcher& matcher, const Subject& subject, std::string_view text) {
    RegexMatch match;
    UErrorCode status = U_ZERO_ERROR;
    for (int32_t g = 0; g <= matcher.groupCount(); ++g) {
        RegexMatch::Group group;
        const int32_t start = matcher.start(g, status);
        const int32_t end = matcher.end(g, status);
        // ICU reports -1 for a group that took no part. Such a group is still appended below, so
        // that an index in `groups` equals the group number.
        if (U_SUCCESS(status) && start >= 0) {
            group.matched = true;
            group.range = {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
            group.byteOffset = subject.byteOffsets[static_cast<std::size_t>(start)];
            group.byteLength = subject.byteOffsets[static_cast<std::size_t>(end)] - group.byteOffset;
            // Cut from the original bytes, so invalid ones come out unchanged rather than as
            // U+FFFD.
            group.text = std::string(text.substr(group.byteOffset, group.byteLength));
        }
        match.groups.push_back(std::move(group));
    }
    return match;
}

}  // namespace

std::optional<Regex> Regex::make(std::string_view pattern, RegexOptions options, std::string* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const uint32_t flags = options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(Subject(pattern).units, flags, parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        if (error) {
            *error = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
        }
        return std::nullopt;
    }
    return Regex(std::move(compiled));
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text, std::size_t from) const {
    const Subject subject(text);
    // A start equal to the length is allowed, because an empty match can still occur at the end.
    if (from > static_cast<std::size_t>(subject.units.length())) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to `subject.units` without copying it, so the subject must be a local
    // that outlives the matcher.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject.units, status));
    if (U_FAILURE(status) || !matcher->find(static_cast<int64_t>(from), status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return currentMatch(*matcher, subject, text);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    const Subject subject(text);
    std::vector<RegexMatch> result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject.units, status));
    // Each find continues after the previous match, and ICU steps forward after an empty one, so
    // the loop ends. An error midway ends it too, keeping the matches found so far.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        result.push_back(currentMatch(*matcher, subject, text));
    }
    return result;
}

bool Regex::matches(std::string_view text) const {
    const Subject subject(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject.units, status));
    // An ICU error while matching is reported as no match.
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::optional<std::string> Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    const Subject subject(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject.units, status));
    if (U_FAILURE(status)) return std::nullopt;
    // The result is built from the converted text, so invalid bytes outside the matches also turn
    // into U+FFFD here.
    const icu::UnicodeString replaced = matcher->replaceAll(Subject(replacement).units, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    replaced.toUTF8String(out);
    return out;
}

}  // namespace ns
