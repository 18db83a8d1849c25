#include "ui/web/PageTransfer.h"

#include "ui/testing/ForgedFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

const char* kPage = R"(<html><head><title>登录</title><meta charset="gbk"></head><body><h1>Sign in</h1>
<a href="/help">help</a><img src="/x.png" alt="x"><form action="/session" method="post" accept-charset="utf-8">
<input name="user" value="a"><input type="checkbox" name="keep" checked><select name="s"><option>o</select>
<button name="go" value="1">Go</button></form><p>after</p></body></html>)";

void expectAlike(const ui::DownloadedPage& got, const ui::DownloadedPage& sent) {
    EXPECT_EQ(got.encoding, sent.encoding);
    const auto& a = got.document;
    const auto& b = sent.document;
    EXPECT_EQ(a.source(), b.source());
    EXPECT_EQ(a.outerHtml(), b.outerHtml());
    EXPECT_EQ(a.title(), b.title());
    EXPECT_EQ(a.declaredEncoding(), b.declaredEncoding());
    EXPECT_EQ(a.text(), b.text());
    ASSERT_EQ(a.links().size(), b.links().size());
    ASSERT_EQ(a.pictures().size(), b.pictures().size());
    ASSERT_EQ(a.forms().size(), b.forms().size());
    for (std::size_t i = 0; i < a.forms().size(); ++i) {
        EXPECT_EQ(ui::HtmlDocument::submission(a.forms()[i]), ui::HtmlDocument::submission(b.forms()[i]));
        EXPECT_EQ(a.forms()[i].action, b.forms()[i].action);
        EXPECT_EQ(a.forms()[i].acceptCharset, b.forms()[i].acceptCharset);
    }
    ASSERT_EQ(a.blocks().size(), b.blocks().size());
    for (std::size_t i = 0; i < a.blocks().size(); ++i) {
        EXPECT_EQ(a.blocks()[i].kind, b.blocks()[i].kind);
        EXPECT_EQ(a.blocks()[i].text, b.blocks()[i].text);
        EXPECT_EQ(a.blocks()[i].index, b.blocks()[i].index);
        EXPECT_EQ(a.blocks()[i].form, b.blocks()[i].form);
    }
}

// A request and a page read from what was written of them are what was written.
TEST(PageTransfer, WhatIsWrittenReadsBackAlike) {
    using Kind = ui::PageTransfer::Request::Kind;
    for (const ui::PageTransfer::Request& request : {ui::PageTransfer::Request{Kind::Downloaded, "gbk", kPage, 1000},
                                                     ui::PageTransfer::Request{Kind::Text, "", kPage, 1 << 20}}) {
        const auto read = ui::PageTransfer::readRequest(ui::PageTransfer::write(request));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, request.kind);
        EXPECT_EQ(read->charset, request.charset);
        EXPECT_EQ(read->bytes, request.bytes);
        EXPECT_EQ(read->cap, request.cap);
        const ui::DownloadedPage page = request.read();
        const auto back = ui::PageTransfer::readPage(ui::PageTransfer::write(page), request);
        ASSERT_TRUE(back);
        expectAlike(*back, page);
    }
}

// A page's frame that is cut short, runs on, or holds garbage reads as nothing, and so does one whose blocks point
// past what the page holds.
TEST(PageTransfer, AFrameThatIsNotWholeAndWellFormedReadsAsNothing) {
    const ui::PageTransfer::Request asked{{}, "", kPage, 1 << 20};
    const std::string whole = ui::PageTransfer::write(asked.read());
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        EXPECT_FALSE(ui::PageTransfer::readPage(whole.substr(0, size), asked)) << size;
    }
    EXPECT_FALSE(ui::PageTransfer::readPage(whole + "x", asked));
    std::string garbage(whole.size(), '\xff');
    EXPECT_FALSE(ui::PageTransfer::readPage(garbage, asked));
    for (std::size_t at = 0; at < whole.size(); at += 5) {
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x5a);
        (void)ui::PageTransfer::readPage(changed, asked);  // survives; may read as a page with other text
    }
    // A link's block, the last, whose number (eight bytes before the last eight) points past the links, and a
    // field's whose form number (the last eight) points past the forms.
    for (const auto& [page, from] : {std::pair{"<a href=x>y</a>", 16}, {"<form><input name=a></form>", 8}}) {
        const ui::PageTransfer::Request small{{}, "", page, 100};
        std::string pastIt = ui::PageTransfer::write(small.read());
        ASSERT_TRUE(ui::PageTransfer::readPage(pastIt, small)) << page;
        pastIt[pastIt.size() - from] = 9;
        EXPECT_FALSE(ui::PageTransfer::readPage(pastIt, small)) << page;
    }
    EXPECT_FALSE(ui::PageTransfer::readRequest("D"));
    EXPECT_FALSE(ui::PageTransfer::readRequest(std::string(40, '\x01')));
}

// The memory a page holds past its own fields, as the library lays its lists and texts out.
std::size_t heldBytes(const ui::HtmlDocument& doc) {
    std::size_t held = 0;
    const auto text = [&](const std::string& value) {
        if (value.capacity() > std::string().capacity()) held += value.capacity() + 1;
    };
    for (const auto* value : {&doc.source(), &doc.title(), &doc.text()}) text(*value);
    held += doc.links().capacity() * sizeof(ui::HtmlDocument::Link);
    for (const auto& link : doc.links()) {
        text(link.href);
        text(link.text);
    }
    held += doc.pictures().capacity() * sizeof(ui::HtmlDocument::Picture);
    for (const auto& picture : doc.pictures()) {
        text(picture.src);
        text(picture.alt);
    }
    held += doc.forms().capacity() * sizeof(ui::HtmlDocument::Form);
    for (const auto& form : doc.forms()) {
        for (const auto* value : {&form.action, &form.method, &form.id, &form.acceptCharset}) text(*value);
        held += form.fields.capacity() * sizeof(ui::HtmlDocument::Field);
        for (const auto& field : form.fields)
            for (const auto* value : {&field.name, &field.type, &field.value}) text(*value);
    }
    held += doc.blocks().capacity() * sizeof(ui::HtmlDocument::Block);
    for (const auto& block : doc.blocks()) text(block.text);
    return held;
}

// A list whose length the frame's bytes could hold at a byte an item, but not at what each item takes in the frame,
// is refused before it is made: the reading makes next to nothing, however many items the frame claims.
TEST(PageTransfer, AForgedLengthIsRefusedBeforeItsListIsMade) {
    constexpr std::size_t kRest = 1 << 16;
    const std::string rest(kRest, '\0');
    const ui::PageTransfer::Request asked{{}, "", rest, kRest};
    const auto page = ui::testing::ForgedFrame::pageHead;
    const struct {
        const char* list;
        ui::testing::ForgedFrame frame;
    } cases[] = {
        {"links", page().number(kRest)},
        {"pictures", page().number(0).number(kRest)},
        {"forms", page().number(0).number(0).number(kRest)},
        {"fields", page().number(0).number(0).number(1).text("").text("").text("").text("").number(kRest)},
        {"blocks", page().number(0).number(0).number(0).number(kRest)},
        {"a text", page().number(0).number(0).number(0).number(1).number(0).number(kRest + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string frame = c.frame.bytes + rest;
        std::size_t made = 0;
        EXPECT_FALSE(ui::PageTransfer::readPage(frame, asked, {}, &made));
        EXPECT_LT(made, 1024u) << "made before the list was refused";
    }
}

// The densest pages a reader answers truly, in every kind of item, read whole within the most their request could
// make, and make no more memory than the reading says it made, which stays within the budget of a few times their
// frame. A reading stopped early reads as nothing.
TEST(PageTransfer, TheDensestTruePagesReadWithinTheirBudget) {
    const struct {
        const char* start;
        const char* item;
        const char* charset = "";
    } items[] = {
        {"", "<a href=x></a>"},
        {"", "<img>"},
        {"", "<form></form>"},
        {"<form>", "<input>"},
        {"", "<p>x"},
        {"", "<a href=0123456789abcdefghij>0123456789abcdefghij</a>"},
        // A text block between items, and texts each held four times, at the most text a byte makes.
        {"<form>", "x<input>"},
        {"", "\x80<img>", "windows-1252"},
        {"", "<a href>\x80\x80\x80\x80</a>", "windows-1252"},
        {"<form>", "<button>\x80\x80\x80</button>", "windows-1252"},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.item);
        std::string html = item.start;
        while (html.size() + std::strlen(item.item) <= 1 << 17) html += item.item;
        const ui::PageTransfer::Request request{{}, item.charset, html, 1 << 20};
        const ui::DownloadedPage page = request.read();
        const std::string frame = ui::PageTransfer::write(page);
        EXPECT_LE(frame.size(), ui::PageTransfer::mostPageBytes(request));
        std::size_t made = 0;
        const auto back = ui::PageTransfer::readPage(frame, request, {}, &made);
        ASSERT_TRUE(back);
        expectAlike(*back, page);
        EXPECT_LE(heldBytes(back->document), made);
        EXPECT_LE(made, ui::PageTransfer::memoryBudget(frame.size()));
        EXPECT_LE(ui::PageTransfer::memoryBudget(frame.size()), 5 * frame.size() + 4096) << "a few times the frame";

        EXPECT_FALSE(ui::PageTransfer::readPage(frame, request, [] { return true; }));
    }
}

// A page is weighed against the request it answers: a frame longer than a true answer to it can be, or holding a
// longer text than the bytes it reads make, reads as nothing, and the reading makes next to nothing.
TEST(PageTransfer, AnAnswerLargerThanItsRequestCouldMakeReadsAsNothing) {
    using Request = ui::PageTransfer::Request;
    const Request asked{{}, "", "<p>" + std::string(4000, 'x'), 1 << 20};
    const std::string frame = ui::PageTransfer::write(asked.read());
    ASSERT_TRUE(ui::PageTransfer::readPage(frame, asked));
    const struct {
        const char* name;
        Request request;
    } cases[] = {
        {"a frame longer than any answer", Request{{}, "", "<p>x", 100}},
        {"a text longer than the bytes make", Request{{}, "", std::string(1000, 'y'), 1 << 20}},
        {"a text longer than the bytes read make", Request{{}, "", asked.bytes, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t made = 1 << 20;
        EXPECT_FALSE(ui::PageTransfer::readPage(frame, c.request, {}, &made));
        EXPECT_LT(made, 64u);
    }
}

}  // namespace
