#include "ui/web/AttributeCap.h"

#include "ui/testing/ParserReading.h"
#include "ui/web/HtmlDocument.h"

#include <gtest/gtest.h>

namespace {

using ui::testing::readByParser;
using ui::testing::repeated;

constexpr std::size_t kNoLimit = std::string_view::npos;

// Pages in which the parser finds no start tag with more than two attributes, though each holds a "<" and a run of
// words where reading every "<" and a letter as a tag would find a tag, and a quoted value running on past real tags:
// in a script, a comment, a style, an end tag, a processing instruction (one named by bytes that are not UTF-8
// included), a document type, and in text the parser takes for such things by its own rules.
const std::string kUnderTheCap[] = {
    R"(<html><head><title>Sign in</title><script>if (page.indexOf('<a href="') < 0) go(a, b, c);</script></head>)"
    R"(<body><form action="/login" method="post"><input name="user"><input type="password" name="pwd"></form>)"
    R"(</body></html>)",
    R"(<p>one</p><!-- <a href="x --><p>two</p><p class="three">three</p>)",
    R"(<p>one</p><!-- while (count<limit && a b c) --><p>two</p><p class="three">three</p>)",
    R"(<p>one</p x=" <b y="><p>two</p><p class="three">three</p>)",
    R"(<p>one</p <b c d e><p>two</p>)",
    R"(<?php echo '<a href="x" b c d>'; ?><p>two</p><p class="three">three</p>)",
    R"(<!DOCTYPE html PUBLIC "-//x" "<a b c d>"><p>two</p><p class="three">three</p>)",
    R"(<style>p:after { content: "<a href='x' b c d>" }</style><p>two</p><p class="three">three</p>)",
    R"(<script>var s = "</scripts> <a b c d>";</script><p>two</p><p class="three">three</p>)",
    R"(<b>one</b><script></b><a b c d></script><p>two</p>)",
    R"(<p>one</p><!--><a b c d> --><p>two</p>)",
    R"(<p>one</p><!--!><a b c d>--><p>two</p>)",
    R"(<p>one</p><?é <a b c d>?><p>two</p>)",
    "<p>one</p><?\xC3<a b c d>?><p>two</p>",
    "<p>one</p><?\xC0\x80<a b c d>?><p>two</p>",
    R"(<title>a <b "c</title><textarea>x="<p>y</textarea><p>two</p>)",
};

// The cap acts only where the parser is in a start tag: a page in which the parser finds none past the limit is
// given to it byte for byte, and reads as it does without the cap.
TEST(AttributeCap, APageUnderTheCapReadsAsWithoutIt) {
    for (const std::size_t limit : {std::size_t{2}, std::size_t{256}}) {
        for (const auto& page : kUnderTheCap) {
            SCOPED_TRACE(page);
            const auto without = readByParser(page);
            ASSERT_LE(without.mostAttributes, limit);
            const ui::AttributeCap capped(page, limit);
            EXPECT_EQ(readByParser(capped.text()).tree, without.tree);
            EXPECT_EQ(capped.text(), page);
        }
    }
}

// A tag past the limit wherever the parser reads one, a title and text it takes for nothing in particular included:
// in what the cap gives it the parser finds none, and it reads on after the tag.
TEST(AttributeCap, NoTagTheParserReadsGoesPastTheLimit) {
    const std::string pages[] = {
        "<title><x a b c d></title>", "<textarea><x a b c d></textarea>", "<![CDATA[ <x a b c d> ]]>",
        "</ <x a b c d>", "<? <x a b c d>", "<?× <x a b c d>", "<?\xED\xA0\x80 <x a b c d>",
        "<?\xF5\x80\x80\x80 <x a b c d>", "<!x <x a b c d>", "<!DOCTYPE x \"a>b\"><x a b c d>",
        "<script>x</SCRIPT><x a b c d>", "<div><script></div><x a b c d>",
        "<!-- c --><p>a</p></html><div><script></div><x a b c d>", "<script><noscript><x a b c d>",
        "<style><body><x a b c d>", "<a b=<x c d e f>", "<x a b c=\"q\" d e/>",
        "<x" + std::string(250, 'y') + " a b c d>",
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_GT(readByParser(page + "<p>after</p>").mostAttributes, 2u);
        const ui::AttributeCap capped(page + "<p>after</p>", 2);
        EXPECT_LE(readByParser(capped.text()).mostAttributes, 2u);
        EXPECT_NE(ui::HtmlDocument::parse(capped.text()).text().find("after"), std::string::npos);
    }
}

// A tag past the limit keeps its first attributes and ends where the parser ends it; the rest of the page reads as
// it did.
TEST(AttributeCap, ATagPastTheLimitKeepsItsFirstAttributes) {
    const ui::AttributeCap capped(R"(<p>a</p><x one="1" two='<p>' three four="4"/><p a=">">b</p>)", 2);
    EXPECT_EQ(capped.text(), R"(<p>a</p><x one="1" two='<p>' /><p a=">">b</p>)");
    EXPECT_EQ(capped.placeInPage(capped.text().find("<p a=")),
              std::string_view(R"(<p>a</p><x one="1" two='<p>' three four="4"/>)").size());
}

// Where only the parser can say how it reads a page, it is asked, as often as the page's bound has room for the
// parses of the text before each question; where it has no room, the text ends before the question, which gets no
// answer. A question about an element nothing of whose name is open is none.
TEST(AttributeCap, AQuestionIsAnsweredWhereTheBoundHasRoomForIt) {
    const std::string asking = "<script></b>x</script>" + std::string(1000, 'x');
    const std::string page = "<b>" + asking + asking + asking + "<p>after";
    {
        const ui::AttributeCap capped(page, kNoLimit);
        EXPECT_FALSE(capped.cut());
        EXPECT_EQ(capped.text(), page);
    }
    // Where the questions' end tags stand; the room a question's parse takes besides, for its faults, is far less
    // than the text before the next question's.
    const std::size_t first = page.find("</b>"), second = page.find("</b>", first + 1),
                      third = page.find("</b>", second + 1);
    const std::size_t besides = ui::ParserBound::parseCost(500);
    const struct {
        std::size_t room;
        std::size_t textEnd;
    } rooms[] = {
        {0, first},
        {ui::ParserBound::parseCost(first + 4) + besides, second},
        {ui::ParserBound::parseCost(first + 4) + ui::ParserBound::parseCost(second + 4) + besides, third},
    };
    for (const auto& r : rooms) {
        ui::ParserBound bound(r.room);
        const ui::AttributeCap capped(page, kNoLimit, ui::RawTextQuestions({}, &bound));
        EXPECT_TRUE(capped.cut());
        EXPECT_EQ(capped.text(), page.substr(0, r.textEnd));
        EXPECT_FALSE(bound.passed());
    }
    ui::ParserBound none(0);
    EXPECT_FALSE(ui::AttributeCap(repeated(asking, 3), kNoLimit, ui::RawTextQuestions({}, &none)).cut())
        << "nothing named b is open";
}

// Each question is a parse within the page's bound: one whose parse goes past it gets no answer, nor does one asked
// to stop, and the text ends before it. What the parser nests costs nothing by itself; its walks through what it
// holds open, at end tags that close nothing, do.
TEST(AttributeCap, AQuestionIsParsedWithinThePagesBound) {
    const struct {
        std::string before;  // the text before the question
        std::size_t room;    // what the bound has room for past the question's own parse
        bool cut;
    } cases[] = {
        {"<b><b><b><b>", 10000, false},
        {repeated("<b>", 5000), 10000, false},
        {"<q></q><b>" + repeated("</q>", 100), 10000, true},
        {"<q></q><b>" + repeated("</q>", 100), 1000000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.substr(0, 40));
        const std::string page = c.before + "<script></b>x";
        ui::ParserBound bound(ui::ParserBound::parseCost(c.before.size() + 12) + c.room);
        const ui::AttributeCap capped(page, kNoLimit, ui::RawTextQuestions({}, &bound));
        EXPECT_EQ(capped.cut(), c.cut);
        EXPECT_EQ(bound.passed(), c.cut);
    }
    EXPECT_TRUE(ui::AttributeCap("<b><script></b>x", kNoLimit, ui::RawTextQuestions([] { return true; })).cut());
}

// An end tag of a name nothing has opened, at which the parser would walk through all it holds open for nothing, is
// left out where the parser reads the page as with it: after the page's content starts, and not after a blank, which
// the parser weighs otherwise before a tag than in text. An end tag of an element the parser may hold, or may open on
// its own, stays, and so does one where a script's text starts, which is the script's to the parser.
TEST(AttributeCap, AnEndTagThatClosesNothingIsLeftOut) {
    const struct {
        std::string page;
        std::string given;
    } cases[] = {
        {"<p>a</x>b", "<p>ab"},
        {"<p><font face=\"Arial\">text</b><p>more</b>", "<p><font face=\"Arial\">text<p>more"},
        {"<table><tr><td>a</td></span></font><td>b", "<table><tr><td>a</td><td>b"},
        {"<ul></x><li>a</X  y='>'>b", "<ul><li>a'>b"},
        {"<b>a</b>b</b>c", "<b>a</b>b</b>c"},
        {"</x>a<p>b", "</x>a<p>b"},
        {"<!-- c --></x>  a", "<!-- c --></x>  a"},
        {"<ul> </x>a", "<ul> </x>a"},
        {"<html>\n</x>a", "<html>\n</x>a"},
        {"<b>a</p></body></head></html>b", "<b>a</p></body></head></html>b"},
        {"<b><script></x>a</script>b", "<b><script></x>a</script>b"},
        {"<b>a</x", "<b>a"},
        {"<l><!DOCTYPE></x>a", "<l><!DOCTYPE></x>a"},
        {"<l><!DOCTYPE x><!DOCTYPE></x>a", "<l><!DOCTYPE x><!DOCTYPE>a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const ui::AttributeCap capped(c.page, kNoLimit);
        EXPECT_EQ(capped.text(), c.given);
        if (!c.page.ends_with("</x")) {
            EXPECT_EQ(readByParser(capped.text()).tree, readByParser(c.page).tree);
        }
    }
}

// A document type anywhere but at the page's top, after text, an end tag, a reference or another document type as
// much as after a start tag, is one within the content, after which the parser reads a "<" that starts no comment,
// instruction or start tag as text: a tag past the limit after it is capped as any other, and what follows an end
// tag there, a NUL included, is read on as the parser reads it.
TEST(AttributeCap, ADocumentTypeWithinTheContentIsReadAsTheParserReadsIt) {
    const std::string openings[] = {"x", "</b>", "&amp;", "<!DOCTYPE html>", " x", "<!-- c -->x", "<?p?>x", "<i>",
                                    "</ ", "< ", "<!-- c --> <?p?>\n", ""};
    const std::string types[] = {"<!DOCTYPE html>", "<!doctype a>", R"(<!DOCTYPE a PUBLIC "-//x" "y">)", "<!DOCTYPE>"};
    const std::string afterwards[] = {"</b>", std::string("</b>\0", 5), "</b", std::string("</b\0", 4), "</x>", "<",
                                      "</", "<!x>"};
    std::string many;
    for (int i = 0; i < 300; ++i) many += " a" + std::to_string(i);
    for (const auto& opening : openings) {
        for (const auto& type : types) {
            for (const auto& after : afterwards) {
                const std::string page = opening + type + after;
                SCOPED_TRACE(::testing::PrintToString(page));
                EXPECT_LE(readByParser(ui::AttributeCap(page + "<p" + many + ">y", 256).text()).mostAttributes, 256u);
                // Under the limit, a page the parser reads to its end is given to it as it is.
                if (after.find('\0') != std::string::npos) continue;
                const std::string small = page + "<p a0 a1>y";
                EXPECT_EQ(ui::AttributeCap(small, 256).text(), small);
            }
        }
    }
    // Past an end tag after such a document type, a NUL and the page's end read as in text.
    const struct {
        std::string page;
        std::string shown;
    } cases[] = {
        {std::string("x<!DOCTYPE a></b\0y", 19), "x</b y"},
        {"x<!DOCTYPE a></b", "x</b"},
        {std::string("x<!DOCTYPE a></b>\0<p a0>y", 26), "x</b> y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.page));
        EXPECT_EQ(ui::AttributeCap(c.page, 256).text(), c.page);
        EXPECT_EQ(ui::HtmlDocument::parse(c.page).text(), c.shown);
        EXPECT_EQ(readByParser(ui::AttributeCap(c.page, 256).text()).tree, readByParser(c.page).tree);
    }
}

// A tag the page's end cuts off is left out, as browsers drop it, and so is one a NUL cuts off, past which the parser
// reads nothing; a comment or a script the end cuts off stays.
TEST(AttributeCap, ATagThePagesEndCutsOffIsLeftOut) {
    const struct {
        std::string page;
        std::string given;
    } cases[] = {
        {"<p>a</p><input name=b", "<p>a</p>"},
        {"<p>a</p></p", "<p>a</p>"},
        {"<p>a</p><a title='x>y", "<p>a</p>"},
        {"<p>a</p><!-- <input", "<p>a</p><!-- <input"},
        {"<p>a</p><script>x = '<input", "<p>a</p><script>x = '<input"},
        {"<p>a</p><", "<p>a</p><"},
        {std::string("<p>a</p><x a b c\0 d e f><p>b</p>", 32), "<p>a</p>"},
        {std::string("<p>a</p><x a='b\0'><p>b</p>", 26), "<p>a</p>"},
        {std::string("<p>a\0b</p>", 10), std::string("<p>a\0b</p>", 10)},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::AttributeCap(c.page, kNoLimit).text(), c.given) << c.page;
}

}  // namespace
