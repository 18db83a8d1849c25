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

// Where only the parser can say how it reads a page, it is asked, twice at most: past that the page is not read.
TEST(AttributeCap, APageTheParserIsAskedAboutTooOftenIsNotRead) {
    const std::string asking = "<script></b>x</script>";
    EXPECT_FALSE(ui::AttributeCap("<b>" + asking + asking, kNoLimit).unreadable());
    EXPECT_TRUE(ui::AttributeCap("<b>" + asking + asking + asking, kNoLimit).unreadable());
    EXPECT_FALSE(ui::AttributeCap(asking + asking + asking, kNoLimit).unreadable()) << "nothing named b is open";
}

// Each question is a parse within the page's bound: one whose parse goes past it gets no answer, nor does one asked
// to stop, and the page is unreadable. What the parser nests costs nothing by itself; its walks through what it holds
// open, at end tags that close nothing, do.
TEST(AttributeCap, AQuestionIsParsedWithinThePagesBound) {
    const struct {
        std::string page;
        std::size_t work;
        bool unreadable;
    } cases[] = {
        {"<b><b><b><b><script></b>x", 10, false},
        {repeated("<b>", 5000) + "<script></b>x", 10, false},
        {"<b>" + repeated("</q>", 100) + "<script></b>x", 1000, true},
        {"<b>" + repeated("</q>", 100) + "<script></b>x", 10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.substr(0, 40));
        ui::ParserBound bound(c.work);
        const ui::AttributeCap capped(c.page, kNoLimit, ui::RawTextQuestions({}, &bound));
        EXPECT_EQ(capped.unreadable(), c.unreadable);
        EXPECT_EQ(bound.passed(), c.unreadable);
    }
    EXPECT_TRUE(ui::AttributeCap("<b><script></b>x", kNoLimit, ui::RawTextQuestions([] { return true; })).unreadable());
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
