/*
 * Checks the pinyin table itself, the conversions built on it and the three friend filters of
 * SearchList. The table test pins down the row order on which every "first syllable" result
 * depends, so a failure there can explain failures further down. Most other tests run a list of
 * cases through one function and print the input on a mismatch, which identifies the failing case.
 */
#include "Share_Logic/POAPinyin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Share_Logic/PinyinTable.h"
#include "Share_Logic/SearchList.h"

namespace {

TEST(PinyinTable, RowsAreSortedSyllablesAndPolyphonesStandInEachOfTheirRows) {
    const auto table = pinyinTable();
    // Stops an empty or cut-off table from passing the loop below with little or nothing checked.
    ASSERT_GT(table.size(), 400u);
    std::string previous;
    for (const PinyinRow& row : table) {
        const std::string syllable = row.syllable;
        SCOPED_TRACE(syllable);
        // Strictly less, so a repeated syllable fails as well as a misplaced one. The empty
        // starting value lets the first row through.
        EXPECT_LT(previous, syllable);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(syllable[0])));
        // The search starts at index 1, after the capital checked above. Callers do arithmetic on
        // that capital, which is why its case matters.
        EXPECT_EQ(syllable.find_first_not_of("abcdefghijklmnopqrstuvwxyz", 1), std::string::npos);
        EXPECT_GT(std::strlen(row.characters), 0u);
        previous = syllable;
    }
    // A byte search is enough here, because in valid UTF-8 the encoding of one character cannot
    // begin inside another's.
    auto rowsHolding = [&](const char* character) {
        std::vector<std::string> rows;
        for (const PinyinRow& row : table)
            if (std::strstr(row.characters, character)) rows.push_back(row.syllable);
        return rows;
    };
    // Both rows must list the character, and their order decides its reading: Chang comes before
    // Zhang, so 长 has the initial C.
    EXPECT_EQ(rowsHolding("长"), (std::vector<std::string>{"Chang", "Zhang"}));
    EXPECT_EQ(rowsHolding("绿"), (std::vector<std::string>{"Lu", "Lv"}));
}

TEST(POAPinyin, InitialsAreOneCharacterPerUnitWithOnlyHanCharactersOfTheTwoLeadByteRangesLookedUp) {
    const struct {
        const char* text;
        const char* initials;
    } cases[] = {
        {"张三", "ZS"},
        {"張三", "ZS"},      // looked up through the extension's lead bytes
        {"愛", "A"},
        {"长", "C"},         // the first of its syllables
        {"Tom", "TOM"},
        {"李a1", "LA1"},
        {"", ""},
        {"龍黃", "龍黃"},    // listed, but their codes lead with other bytes
        {"Ａａ，", "ＡＡ，"},  // full-width forms stay full-width
        {"张😀三", "Z😀S"},  // the halves of the emoji are copied as they are
        {"あ한〇", "あ한〇"},  // no syllable for them
    };
    // Inputs and results are compared as UTF-8 text; the failing input is printed, as several
    // cases share the same initials.
    for (const auto& c : cases) EXPECT_EQ(POAPinyin::ConvertFristLetter(c.text), c.initials) << c.text;
}

TEST(POAPinyin, AnEmptyNameIsListedUnderTheHashGroup) {
    EXPECT_EQ(POAPinyin::firstLetterGroup("张三"), "Z");
    EXPECT_EQ(POAPinyin::firstLetterGroup("tom"), "T");
    // The emoji takes two UTF-16 units, and cutting after the first would leave half a character
    // as the group title.
    EXPECT_EQ(POAPinyin::firstLetterGroup("😀小王"), "😀");
    EXPECT_EQ(POAPinyin::firstLetterGroup(""), "#");
}

// Reduces a result to its names in order, so that one comparison covers which entries were found
// and how they are arranged.
std::vector<std::string> namesOf(const ns::Value& entries) {
    std::vector<std::string> names;
    for (const ns::Value& entry : entries.items()) names.push_back(entry["name"].stringValue());
    return names;
}

TEST(SearchList, TypedLettersMatchInitialsAndTypedHanCharactersMatchNamesInTheListsOrder) {
    ns::Value friends = ns::Value::array();
    for (const char* name : {"张三", "小张", "赵思远", "张", "Tom", "张三丰", ""})
        friends.append(ns::Value::dictionary({{"name", name}, {"uid", "1"}}));
    // An entry with no name at all must neither break the search nor turn up in a result.
    friends.append(ns::Value::dictionary({{"uid", "no name"}}));
    // Kept for the comparison after the searches, which must leave the caller's list unchanged.
    const ns::Value before = friends;

    using Names = std::vector<std::string>;
    // Letters may match anywhere in the initials: "zs" finds 赵思远 through ZSY, and "xz" finds 小张.
    // Han characters match the name itself. The mixed "张s" finds nothing with this filter, and
    // neither does empty text.
    const struct {
        const char* typed;
        Names found;
    } cases[] = {
        {"", {}},
        {"zs", {"张三", "赵思远", "张三丰"}},
        {"ZS", {"张三", "赵思远", "张三丰"}},
        {"张", {"张三", "小张", "张", "张三丰"}},
        {"张s", {}},
        {"zsf", {"张三丰"}},
        {"xz", {"小张"}},
        {"om", {"Tom"}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesOf(SearchList::SearchMix_ListData(c.typed, friends)), c.found) << c.typed;
    EXPECT_EQ(friends, before);
    // Results carry the whole entry, not just the name that was matched.
    EXPECT_EQ(SearchList::SearchMix_ListData("z", friends)[0]["uid"].stringValue(), "1");
}

TEST(POAPinyin, ConvertSpellsOnlyFirstLevelHanCharactersAsWholeSyllables) {
    const struct {
        const char* text;
        const char* spelled;
    } cases[] = {
        {"张三", "ZHANGSAN"},
        {"长", "CHANG"},
        {"張三", "張SAN"},  // 張 is only reached through the extension range, which Convert does not look up
        {"李a1", "LIA1"},
        {"😀", "😀"},
        {"", ""},
    };
    // Copied units are upper-cased together with the syllables, so 李a1 becomes "Li" plus "a1" and
    // ends as LIA1.
    for (const auto& c : cases) EXPECT_EQ(POAPinyin::Convert(c.text), c.spelled) << c.text;
}

TEST(SearchList, TheTwoOtherFiltersMatchAllOnEmptyTextAndNarrowByPrefixOrByContainment) {
    ns::Value friends = ns::Value::array();
    for (const char* name : {"张三", "小张", "赵思远", "Tom", "atom", "张"})
        friends.append(ns::Value::dictionary({{"name", name}}));

    using Names = std::vector<std::string>;
    // The prefix filter accepts initials and mixed input: "张s" finds 张三 but not 赵思远, although both
    // have the initials ZS. The fuzzy filter looks for the typed text inside the name itself, so
    // "z" finds nothing while "to" finds both Tom and atom. Neither depends on the case of Latin
    // letters.
    const struct {
        const char* typed;
        Names prefix;
        Names fuzzy;
    } cases[] = {
        {"", {"张三", "小张", "赵思远", "Tom", "atom", "张"}, {"张三", "小张", "赵思远", "Tom", "atom", "张"}},
        {"z", {"张三", "赵思远", "张"}, {}},
        {"zs", {"张三", "赵思远"}, {}},
        {"张", {"张三", "张"}, {"张三", "小张", "张"}},
        {"张s", {"张三"}, {}},
        {"to", {"Tom"}, {"Tom", "atom"}},
        {"TOM", {"Tom"}, {"Tom", "atom"}},
    };
    // Each typed text goes through both filters on the same list, so the two columns show directly
    // where they differ.
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(SearchList::Search_ListData(c.typed, friends)), c.prefix) << c.typed;
        EXPECT_EQ(namesOf(SearchList::SearchFuzzy_ListData(c.typed, friends)), c.fuzzy) << c.typed;
    }
}

TEST(PinyinFirstLetter, HanCharactersOfTheBlockGiveTheirLowerCaseInitialAndEveryOtherUnitItsLowEightBits) {
    // U+9FA6 lies one past the last character looked up and falls back to its low byte, 0xA6. The
    // casts are needed because values above 0x7F do not fit a signed char.
    const struct {
        char16_t unit;
        char letter;
    } cases[] = {
        {u'a', 'a'},   {u'Z', 'Z'},   {u'7', '7'},
        {u'张', 'z'},  {u'一', 'y'},  {u'龥', 'y'},  // the block's first and last characters
        {u'龍', 'l'},  // the whole block counts, whatever its GB 18030 lead byte
        {u'长', 'c'},  // the first of its syllables
        {u'\u00E9', static_cast<char>(0xE9)}, {u'\u0141', 'A'}, {u'\u9FA6', static_cast<char>(0xA6)},
    };
    // The unit is printed as a number, since a char16_t does not stream as readable text.
    for (const auto& c : cases) EXPECT_EQ(pinyinFirstLetter(c.unit), c.letter) << int(c.unit);
}

TEST(PinyinFirstLetter, CompareExOrdersTextsByTheirInitialsBytePerByte) {
    // Case is not folded for Latin letters, so "Zs" sorts before "zs" (0x5A against 0x7A). A Han
    // name equals its own typed initials, and a shorter text sorts before a longer one that begins
    // with it. Exact values of -1, 0 and 1 are expected, not merely the sign.
    const struct {
        const char* text;
        const char* other;
        int order;
    } cases[] = {
        {"张三", "李四", 1}, {"李四", "张三", -1}, {"张三", "zs", 0},  {"张三", "赵四", 0},
        {"Zs", "zs", -1},    {"啊", "b", -1},      {"", "a", -1},     {"李", "李四", -1},
        {"", "", 0},         {"z", "\u00E9", -1},  // é counts as the byte 0xE9, above every ASCII letter
    };
    for (const auto& c : cases) EXPECT_EQ(compareEx(c.text, c.other), c.order) << c.text << " / " << c.other;
}

}  // namespace
