#include "ui/web/HtmlDocument.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include "ui/testing/ParserReading.h"
#include "ui/web/WebPage.h"

#include <gtest/gtest.h>

namespace {

using ui::testing::repeated;

const char* kLoginPage = R"(<!DOCTYPE html>
<html><head><title>授权登录</title><script>var secret = 1;</script></head>
<body><h1>应用授权</h1>
<p>请输入账号和密码 <a href="/help?x=1">帮助</a></p>
<img src="/logo.png" alt="标志">
<form action="/oauth/authorize" method="post" id="login">
  <input type="hidden" name="oauth_token" value="abc">
  <input name="userId"> <input type="password" name="passwd">
  <input type="checkbox" name="remember" checked>
  <input type="checkbox" name="spam">
  <input type="submit" name="action" value="授权"> <input type="submit" name="cancel" value="取消">
  <button type="submit" name="action" value="deny">拒绝</button>
</form></body></html>)";

TEST(HtmlDocument, ReadsTitleLinksPicturesAndForms) {
    auto doc = ui::HtmlDocument::parse(kLoginPage);
    EXPECT_EQ(doc.title(), "授权登录");
    ASSERT_EQ(doc.links().size(), 1u);
    EXPECT_EQ(doc.links()[0].href, "/help?x=1");
    EXPECT_EQ(doc.links()[0].text, "帮助");
    ASSERT_EQ(doc.pictures().size(), 1u);
    EXPECT_EQ(doc.pictures()[0].alt, "标志");
    ASSERT_EQ(doc.forms().size(), 1u);
    const auto& form = doc.forms()[0];
    EXPECT_EQ(form.method, "POST");
    EXPECT_EQ(form.action, "/oauth/authorize");
    EXPECT_EQ(form.field("passwd")->type, "password");
    EXPECT_EQ(doc.text().find("secret"), std::string::npos) << "scripts are not text";
    EXPECT_NE(doc.text().find("请输入账号和密码"), std::string::npos);
}

TEST(HtmlDocument, SubmissionSendsWhatABrowserSends) {
    auto doc = ui::HtmlDocument::parse(kLoginPage);
    auto& form = doc.forms()[0];
    form.field("userId")->value = "demo";
    form.field("passwd")->value = "p&w=d";
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ui::HtmlDocument::submission(form),
              (Pairs{{"oauth_token", "abc"}, {"userId", "demo"}, {"passwd", "p&w=d"}, {"remember", "on"},
                     {"action", "授权"}}));
    // The button that was pressed, known by its place: two may share a name.
    auto sentBy = [&form](const std::string& value) {
        for (std::size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].type == "submit" && form.fields[i].value == value)
                return ui::HtmlDocument::submission(form, i).back();
        return std::pair<std::string, std::string>{};
    };
    EXPECT_EQ(sentBy("取消"), (std::pair<std::string, std::string>{"cancel", "取消"}));
    EXPECT_EQ(sentBy("deny"), (std::pair<std::string, std::string>{"action", "deny"}));
}

TEST(HtmlDocument, OuterHtmlIsThePageAsWritten) {
    const std::string page = "<html><body><div>PIN: 12345678</div></body></html>";
    EXPECT_EQ(ui::HtmlDocument::parse(page).outerHtml(), page);
    EXPECT_EQ(ui::HtmlDocument::parse("<p>bare</p>").outerHtml(), "<html><p>bare</p></html>");
}

TEST(HtmlDocument, OuterHtmlEndsWithThePagesHtmlEndTag) {
    EXPECT_EQ(ui::HtmlDocument::parse("<!DOCTYPE html>\n<!-- c --><HTML lang=zh><p>x</HTML>\n<!-- after -->").outerHtml(),
              "<HTML lang=zh><p>x</HTML>");
    EXPECT_EQ(ui::HtmlDocument::parse("<html><p>open to the end").outerHtml(), "<html><p>open to the end");
    EXPECT_EQ(ui::HtmlDocument::parse("x<html><p>y</p></html>").outerHtml(), "<html>x<html><p>y</p></html></html>");
}

// Garbage reads as far as it makes sense, quietly: a page's faults are its own, not the program's log's.
TEST(HtmlDocument, SurvivesGarbage) {
    testing::internal::CaptureStderr();
    for (const std::string& junk :
         {std::string(), std::string("<<<>>><form><input name=a"), std::string("\xff\xfe\x00<a", 5),
          std::string("<table><math><select><mi><select><td>"), std::string("<meta charset=utf-16><p>\xc3(</p>"),
          std::string("<a href='&#xD800;&bogus;'>&#0;</a><!DOCTYPE x [<!ENTITY e 'x'>]>&e;<?pi")}) {
        auto doc = ui::HtmlDocument::parse(junk);
        (void)doc.outerHtml();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    auto doc = ui::HtmlDocument::parse("<form><input name=a value=1><input name=b");
    ASSERT_EQ(doc.forms().size(), 1u);
    ASSERT_NE(doc.forms()[0].field("a"), nullptr);
    EXPECT_EQ(doc.forms()[0].field("a")->value, "1");
    EXPECT_EQ(doc.forms()[0].field("b"), nullptr) << "a tag cut off at the end of the page is dropped";
}

// A page's declarations load nothing: neither a file nor an address it names.
TEST(HtmlDocument, ReadsNothingOutsideThePage) {
    const std::string dtd = ns::appendPathComponent(ns::temporaryFolder(), "page.dtd");
    ASSERT_TRUE(ns::writeFileAtomically(dtd, std::string_view("<!ENTITY inside \"LEAKED\">")));
    const auto doc = ui::HtmlDocument::parse("<!DOCTYPE html SYSTEM \"file://" + dtd +
                                             "\"><html><body><p>&inside;</p><a href=x>ok</a></body></html>");
    EXPECT_EQ(doc.text().find("LEAKED"), std::string::npos);
    ASSERT_EQ(doc.links().size(), 1u);
}


// Pages written by hand leave end tags out, and the parser nests each unit of such a page inside the one before, as
// deep as the page goes; a browser shows them whole, and so does the reader, to the last paragraph of a page at the
// cap.
TEST(HtmlDocument, TagSoupTheParserNestsDeepReadsWhole) {
    const struct {
        std::string before;  // once, before the units
        std::string unit;    // repeated, each unit left open
    } soups[] = {
        {"", "<p><font face=\"Arial\" size=\"2\">text"},
        {"<table>", "<tr><td><font size=\"2\">cell<td><font size=\"2\">cell"},
        {"", "<a name=\"s\"><h3>Section</h3><p>text"},
        {"<ul>", "<li><font>item"},
        {"<dl>", "<dd><font>term"},
        {"", "<p><span>text"},
        // With a stray end tag in each unit, of an element the page never opened.
        {"", "<p><font face=\"Arial\" size=\"2\">Paragraph text</b>"},
        {"<table>", "<tr><td><font size=\"2\">cell</font></font><td><font size=\"2\">cell</span>"},
    };
    const std::string last = "<p>the last paragraph";
    for (const auto& soup : soups) {
        for (const int units : {300, int((ui::WebPage::kMaxPageBytes - soup.before.size() - last.size()) /
                                         soup.unit.size())}) {
            SCOPED_TRACE(soup.unit + " x " + std::to_string(units));
            const auto doc = ui::HtmlDocument::parse(soup.before + repeated(soup.unit, units) + last);
            ASSERT_FALSE(doc.blocks().empty());
            EXPECT_NE(doc.blocks().back().text.find("the last paragraph"), std::string::npos);
            EXPECT_NE(doc.text().find("the last paragraph"), std::string::npos);
        }
    }
}

// Without a document type, at each run of blanks before a tag in a body the parser looks for the type among all the
// comments and processing instructions before the page's first element: a page of many of each still reads whole.
TEST(HtmlDocument, PagesWithoutADocumentTypeReadWhole) {
    const struct {
        std::string before;  // before the body, many times
        std::string unit;    // in the body, to the cap
    } pages[] = {
        {"<?a>", " <br>"},
        {"<!--x-->", "\n<br>"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.before + page.unit);
        std::string html = repeated(page.before, 16000) + "<body>";
        html += repeated(page.unit, int((ui::WebPage::kMaxPageBytes - html.size()) / page.unit.size()) - 1) + "end";
        EXPECT_EQ(ui::HtmlDocument::parse(html).text(), "end");
    }
}

// Where a script's or a style's text starts with an end tag of an open element, only the parser can say how it reads
// it, and is asked, each answer a parse of the page up to it: a page gets as many answers as its bound has room for,
// and past them reads as far as they reach, never as nothing.
TEST(HtmlDocument, EndTagsWhereScriptsStartReadAsFarAsTheAnswersReach) {
    const std::string start = "<html><body><p>Hello there</p>";
    const std::string text(900 << 10, 'x');
    const struct {
        std::string html;
        std::string shown;
    } cases[] = {
        {start + repeated("<script></p>a</script>", 3) + "<p>End</p>", "Hello there End"},
        {start + repeated("<style></div>a</style>", 3) + "<p>End</p>", "Hello there End"},
        {start + repeated("<script></p>a</script>", 100) + "<p>End</p>", "Hello there End"},
        {start + "<p>" + text + "</p>" + repeated("<script></p>a</script>", 3) + "<p>End</p>",
         "Hello there " + text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 80));
        EXPECT_EQ(ui::HtmlDocument::parse(c.html).text(), c.shown);
    }
}

// An anchor without an address marks a place in the page: what it holds shows as the page around it does.
TEST(HtmlDocument, AnAnchorWithoutAnAddressIsNoLink) {
    const auto doc = ui::HtmlDocument::parse("<a name=top><h3>Title</h3><p>text</a><a href=/x>link</a>");
    using Kind = ui::HtmlDocument::Block::Kind;
    ASSERT_EQ(doc.blocks().size(), 3u);
    EXPECT_EQ(doc.blocks()[0].kind, Kind::Heading);
    EXPECT_EQ(doc.blocks()[0].text, "Title");
    EXPECT_EQ(doc.blocks()[1].kind, Kind::Text);
    EXPECT_EQ(doc.blocks()[1].text, "text");
    EXPECT_EQ(doc.blocks()[2].kind, Kind::Link);
    ASSERT_EQ(doc.links().size(), 1u);
    EXPECT_EQ(doc.links()[0].href, "/x");
}

// Depth alone costs the parser little: however the parser comes to nest a page's elements, and whatever a browser
// would make of them, the page reads whole, so do real pages with many flat or unclosed tags.
TEST(HtmlDocument, PagesTheParserNestsDeepReadWhole) {
    // End tags that close nothing the parser has open, or that close only their own element, leave the rest nested;
    // so do elements a browser closes or leaves out where the parser keeps them open.
    for (const std::string tag : {"<div>", "<b>", "<font>", "<div><script>x</script>", "<span><![CDATA[x]]>",
                                  "<div></b>", "<b><div></b>", "<a><div></a>", "<form><div></form>",
                                  "<body><div></body><body>", "<table><div></div></td>", "<dd><li>", "<rt>",
                                  "<optgroup>", "<math><title><font><svg>", "<div a='><script>'>", "<!--><div>",
                                  "<title><div>", "<textarea><b>", "<p><span>", "<ul><li><span>", "<dl><dd><span>",
                                  "<a><span>", "<nobr><span>", "<button><span>", "<select><i>", "<p><font>x",
                                  "<b><div>x</b></div>"}) {
        const auto doc = ui::HtmlDocument::parse(repeated(tag, 2000) + "<a href=/x>deep</a>");
        EXPECT_NE(doc.text().find("deep"), std::string::npos) << tag;
    }
    const struct {
        std::string html;
        std::size_t links;
    } readable[] = {
        {repeated("<li><p>item<br><img src=a.png>", 5000) + "<a href=/x>x</a>", 1},
        {repeated("<div>", 400) + "<a href=/x>x</a>" + repeated("</div>", 400), 1},
        {repeated("<div><a href=/y>y</a></div>", 3000), 3000},
        {"<script>" + repeated("document.write('<div>');", 3000) + "</SCRIPT><a href=/x>x</a>", 1},
        {"<!--" + repeated("<div>", 3000) + "--><a href=/x>x</a>", 1},
        {repeated("<!---->", 80000) + "<a href=/x>x</a>", 1},
        {repeated("<a", 100000), 0},
        {repeated("<", 100000) + "<a href=/x>x</a>", 1},
        {repeated("<div><span>x</div>", 3000) + "<a href=/x>x</a>", 1},
        {repeated("<p><b></p>x", 3000) + "<a href=/x>x</a>", 1},
        {repeated("<div/>", 3000) + "<a href=/x>x</a>", 1},
        {repeated("<b>", 100000) + "<a href=/x>x</a>", 1},
        // Deep soup, then units that each close what the parser reads as their own.
        {repeated("<p><font>x", 2000) + repeated("<p><b>y</p>", 20000) + "<a href=/x>x</a>", 1},
    };
    for (const auto& page : readable) {
        EXPECT_EQ(ui::HtmlDocument::parse(page.html).links().size(), page.links) << page.html.substr(0, 40);
    }
}

// At an end tag the parser walks through what it holds open, comparing names, down to an element of the tag's name:
// through everything at one that closes nothing, and twice down to it at one whose element a weightier one stands
// above; it walks them all at a body start tag too, one it drops included. A page whose walks add up past a fifth of
// a second or so, with the faults the parser formats and the parses of the questions put to it, over its reading and
// each question, is read as far as the parser came, and no further, whatever it nests and however little a browser
// would nest it; within that, it is read whole. (The pages open and close an element of each name their end tags
// name, which could otherwise close nothing, and be left out.)
TEST(HtmlDocument, PagesWhoseTagsWalkThroughDeepNestingAreBounded) {
    const std::string questions = "<script></b>a</script><style></b>b</style>";
    const std::string a(99, 'n');
    const struct {
        std::string html;
        bool read;
    } cases[] = {
        {repeated("<b>", 2000) + repeated("</q>", 40000), false},
        {repeated("<b>", 40) + repeated("</q>", 100000), true},
        {repeated("<b>", 2000) + repeated("<body>", 40000), false},
        {repeated("<b>", 20) + repeated("<body>", 50000), true},
        {"<span><div>" + repeated("<b>", 2000) + repeated("</span>", 4000), false},
        {"<span><div>" + repeated("<b>", 20) + repeated("</span>", 20000), true},
        {repeated("<b>", 150000) + repeated("</q>", 1000) + "<script></b>x", false},
        {repeated("<p><span>", 2000) + repeated("</q>", 30000), false},
        // Long names cost the parser more at each, sharing all but their last character.
        {"<" + a + "b></" + a + "b>" + repeated("<" + a + "a>", 1014) + repeated("</" + a + "b>", 7000), false},
        {"<" + a + "b></" + a + "b>" + repeated("<" + a + "a>", 50) + repeated("</" + a + "b>", 7000), true},
        // Read once within the bound, but not three times.
        {repeated("<b>", 250) + repeated("</q>", 100000), true},
        {repeated("<b>", 250) + repeated("</q>", 100000) + questions, false},
        {repeated("<b>", 20) + repeated("</q>", 100000) + questions, true},
        {repeated("<div>", 400) + repeated("<p><a href=/y>y</a></p>", 5000), true},
    };
    for (const auto& c : cases) {
        const auto doc = ui::HtmlDocument::parse("<p>first</p><q></q>" + c.html + "<a href=/x>x</a>");
        EXPECT_EQ(!doc.links().empty(), c.read) << c.html.substr(0, 40) << "..." << c.html.substr(c.html.size() - 40);
    }
}

// A page cut where its walks pass the bound shows what the parser read before, as a browser shows a page as far as
// it has it, also where they pass it in a question put to the parser about the page.
TEST(HtmlDocument, APageCutAtTheBoundShowsWhatWasReadBefore) {
    const std::string soup = "<p>first<q></q>" + repeated("<p><font>text", 1000) + "<p>soup's end";
    const std::string question = "<b><script></b>x</script>";
    for (const std::string& cost : {repeated("</q>", 200000), repeated("<body>", 200000),
                                    repeated("</q>", 200000) + question, repeated("</q>", 40000) + question}) {
        const auto doc = ui::HtmlDocument::parse(soup + cost + "<p>after");
        ASSERT_FALSE(doc.blocks().empty());
        EXPECT_EQ(doc.blocks().front().text, "first");
        EXPECT_NE(doc.text().find("soup's end"), std::string::npos);
        EXPECT_EQ(doc.text().find("after"), std::string::npos);
    }
}

// Elements a browser closes or ignores that the parser keeps open, then end tags that close nothing, each of which
// has the parser walk through all it holds open, with and without end tags where scripts start, each question about
// which parses all before it: such a page is cut at the bound however the parser comes to hold its elements open, and
// read whole where it holds few.
TEST(HtmlDocument, ElementsOnlyTheParserKeepsOpenAreBoundedAsItHoldsThem) {
    const struct {
        std::string before;  // once, before the elements kept open
        std::string open;    // repeated
        std::string element; // the last of them, which the questions' end tags name
    } shapes[] = {
        {"", "<p><span>", "span"},       {"<ul>", "<li><span>", "span"}, {"<dl>", "<dd><span>", "span"},
        {"", "<a><span>", "span"},       {"", "<nobr><span>", "span"},   {"", "<button><span>", "span"},
        {"<select>", "<i>", "i"},
    };
    // Whether the page is read: its last words are shown, in a list box or not.
    auto reads = [](const std::string& html) {
        return ui::HtmlDocument::parse("<x></x>" + html + "<a href=/x>end</a>").text().find("end") !=
               std::string::npos;
    };
    for (const auto& shape : shapes) {
        const std::string questions =
            "<script></" + shape.element + ">a</script><style></" + shape.element + ">b</style>";
        for (const bool asking : {false, true}) {
            SCOPED_TRACE(shape.before + shape.open + (asking ? " asking" : ""));
            const std::string ending = asking ? questions : "";
            EXPECT_FALSE(reads(shape.before + repeated(shape.open, 2000) + repeated("</x>", 40000) + ending));
            EXPECT_TRUE(reads(shape.before + repeated(shape.open, 10) + repeated("</x>", 40000) + ending));
        }
    }
}

std::string manyAttributes(int count, const std::string& prefix = "a") {
    std::string out;
    for (int i = 0; i < count; ++i) out += " " + prefix + std::to_string(i);
    return out;
}

// The parser's time grows with the square of a tag's number of attributes, so a tag with more than any real page
// gives one has the rest left out, up to where the parser ends the tag; the page around it reads as before.
TEST(HtmlDocument, ATagsAttributesPastAnyRealPagesAreLeftOut) {
    const std::string many = manyAttributes(100000);
    EXPECT_EQ(ui::HtmlDocument::parse("<p>before</p><div" + many + ">inside</div><p>after</p>").text(),
              "before inside after");

    auto form = ui::HtmlDocument::parse("<form><input name=kept" + many + " value=lost></form>");
    ASSERT_EQ(form.forms().size(), 1u);
    ASSERT_NE(form.forms()[0].field("kept"), nullptr);
    EXPECT_EQ(form.forms()[0].field("kept")->value, "");

    // What the parser reads as part of the tag is left out with the rest of it, a value holding tags included.
    const auto inTag = ui::HtmlDocument::parse("<div" + many + " <a href=/x>link</a>");
    EXPECT_TRUE(inTag.links().empty());
    EXPECT_EQ(inTag.text(), "link");
    EXPECT_EQ(ui::HtmlDocument::parse("<p" + manyAttributes(257) + " x=\"" + repeated("<b>", 174000) + "\">after").text(),
              "after");

    const std::string page = "<html><body" + many + ">x</body></html>";
    EXPECT_EQ(ui::HtmlDocument::parse(page).outerHtml(), page);
}

// A tag as busy as real ones get reads whole, a "<" in its quoted values included.
TEST(HtmlDocument, ARealTagsAttributesReadWhole) {
    const auto doc = ui::HtmlDocument::parse("<a" + manyAttributes(60, "data-x") +
                                             " href=\"/x?a<b\" title='<i>'>t</a><img" + manyAttributes(60) +
                                             " alt=\"1 < 2\" src=/p.png>");
    ASSERT_EQ(doc.links().size(), 1u);
    EXPECT_EQ(doc.links()[0].href, "/x?a<b");
    ASSERT_EQ(doc.pictures().size(), 1u);
    EXPECT_EQ(doc.pictures()[0].alt, "1 < 2");
    EXPECT_EQ(doc.pictures()[0].src, "/p.png");
}

// A reading asked to stop ends where it is, the parser's at once, and the page reads as empty.
TEST(HtmlDocument, AReadingAskedToStopEndsThere) {
    std::string page;
    for (int i = 0; i < 20000; ++i) page += "<p>paragraph <a href=/x>link</a></p>";
    int asked = 0;
    const auto doc = ui::HtmlDocument::parse(page, [&asked] { return ++asked > 10; });
    EXPECT_TRUE(doc.blocks().empty());
    EXPECT_LT(asked, 20);
    EXPECT_EQ(ui::HtmlDocument::parse(page, [] { return false; }).links().size(), 20000u);

    // Where the parser only finds faults, end tags that close nothing, it stops as well.
    asked = 0;
    EXPECT_TRUE(ui::HtmlDocument::parse("<p>x</p>" + repeated("</q>", 100000) + "<a href=/x>x</a>",
                                        [&asked] { return ++asked > 10; })
                    .blocks()
                    .empty());
    EXPECT_LT(asked, 20);
}

// Where the parser reads a stretch otherwise than a plain reading of tags would (a comment, an end tag, a
// declaration), no tag with endless attributes hides from the bound: each page reads to its end.
TEST(HtmlDocument, NoTagHidesItsAttributesFromTheBound) {
    const std::string many = manyAttributes(100000, "c");
    for (const std::string& page :
         {"<!-- <a b=\"--><x" + many + ">\">", "</p <a b=\"> <x" + many + ">\">",
          "<!DOCTYPE html \"<x" + many + ">\">",
          "<a b=<x" + many + ">", "<x" + many.substr(0, 300) + " e='\">'" + many + ">",
          "<" + std::string(250, 'x') + many + ">"}) {
        EXPECT_NE(ui::HtmlDocument::parse(page + "<p>after</p>").text().find("after"), std::string::npos)
            << page.substr(0, 30);
    }
}

}  // namespace
