#include "ui/web/ParsedPage.h"

#include "ui/testing/ParserReading.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::testing::readByParser;
using ui::testing::repeated;
using ui::testing::written;

// A page is given its document type from its start, where the parser finds it at once, and the one it declares, if
// any, in its place: the tree is the one the parser makes of it by itself, whatever the page declares and wherever,
// bounded or not.
TEST(ParsedPage, ReadsAPageAsTheParserDoesWhateverItsDocumentType) {
    const std::string body = "<body>\n<p>a</p> <br>\n<b>b</b>  <i>c</i>\n</body>";
    const std::string pages[] = {
        body,
        "<!DOCTYPE html>" + body,
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">" + body,
        "<!-- a --><?b c?>\n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4//EN\"><!-- d -->" + body,
        repeated("<?a>", 50) + repeated("<!--x-->", 50) + body + "<!-- after -->",
        "<p>a</p><!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"> <b>b</b> <!DOCTYPE other> <i>c</i>",
        "<!DOCTYPE>" + body,
        "<html><head><title>t</title></head>" + body + "</html><!-- c --><p>after</p>",
        "",
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page);
        const std::string tree = readByParser(page).tree;
        const ui::ParsedPage unbounded(page);
        ASSERT_NE(unbounded.doc(), nullptr);
        EXPECT_EQ(written(unbounded.doc()), tree);
        ui::ParserBound bound;
        const ui::ParsedPage bounded(page, {}, &bound);
        ASSERT_NE(bounded.doc(), nullptr);
        EXPECT_EQ(written(bounded.doc()), tree);
    }
}

// Past a second of the reading thread's CPU time, however the parser spends it, the parse stops where it is and the
// page reads as far as the parser came; the clock is asked now and then, not at each call.
TEST(ParsedPage, StopsPastASecondOfTheThreadsTime) {
    int asked = 0;
    // A clock that stands still for its first three asks, at the bound's making included, then is far past a second.
    ui::ParserBound bound(ui::ParserBound::kPageWork, [&asked] { return ++asked <= 3 ? 0.0 : 1e6; });
    const ui::ParsedPage page("<p>first" + repeated("<p>text", 20000) + "<p>last", {}, &bound);
    ASSERT_NE(page.doc(), nullptr);
    EXPECT_TRUE(page.cut());
    EXPECT_TRUE(bound.passed());
    const std::string tree = written(page.doc());
    EXPECT_NE(tree.find("first"), std::string::npos);
    EXPECT_NE(tree.find("text"), std::string::npos);
    EXPECT_EQ(tree.find("last"), std::string::npos);
    EXPECT_LT(asked, 10);
}

}  // namespace
