#include "ui/WebView.h"

#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/testing/TestHttpServer.h"
#include "services/DataCache.h"
#include "graphics/PictureDecoder.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "ui/testing/KeptBytes.h"
#include "ui/testing/Encoded.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <map>
#include <random>

namespace {

namespace t = ui::testing;

struct Recorder : ui::WebViewDelegate {
    std::vector<std::string> events;
    std::string refuse;
    bool webView_shouldStartLoadWithRequest_navigationType(ui::WebView&, const ns::UrlRequest& request,
                                                           ui::WebNavigationType type) override {
        const std::string path = request.url.substr(request.url.find('/', 8));
        events.push_back((type == ui::WebNavigationType::LinkClicked     ? "link "
                          : type == ui::WebNavigationType::FormSubmitted ? "form "
                                                                         : "should ") +
                         path);
        return refuse.empty() || request.url.find(refuse) == std::string::npos;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webView_didFailLoadWithError(ui::WebView&, const std::string&) override { events.push_back("fail"); }
};

std::string logoPng() {
    const auto png = gfx::Image::blank(24, 12)->pngData();
    return {png.begin(), png.end()};
}

struct WebViewTest : ::testing::Test {
    ns::test::TestHttpServer server;
    std::shared_ptr<ui::Window> window = t::startApplication();
    std::shared_ptr<ui::WebView> web = std::make_shared<ui::WebView>(gfx::Rect{0, 20, 320, 460});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    WebViewTest() {
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    void startLoading(const std::string& path) {
        ns::UrlRequest request;
        request.url = server.url(path);
        web->loadRequest(request);
    }
    void load(const std::string& path) {
        startLoading(path);
        waitUntilLoaded();
    }
    void waitUntilLoaded() {
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 20));
        t::settle();
    }
    std::string path() const { return web->request().url.substr(web->request().url.find('/', 8)); }

    ui::ScrollView& scroll() { return web->scrollView(); }
    void showString(const std::string& html) {
        web->loadHTMLString(html, server.url("/"));
        waitUntilLoaded();
    }
    void scrollTo(double y) {
        scroll().setContentOffset({0, y});
        t::settle();
    }
    // As the reader takes the scroll indicator to the bottom: once.
    void scrollToEnd() { scrollTo(scroll().maximumOffset().y); }
    // Whether all of the view is in sight.
    bool onScreen(const ui::View* view) {
        if (!view) return false;
        const gfx::Rect shown = scroll().bounds();
        return view->frame().minY() >= shown.minY() && view->frame().maxY() <= shown.maxY();
    }
    template <class T>
    std::vector<T*> allOnScreen() {
        std::vector<T*> out;
        for (auto* view : t::findAll<T>(scroll()))
            if (onScreen(view)) out.push_back(view);
        return out;
    }
    double windowY(const ui::View& view) { return view.convertPoint({0, 0}, nullptr).y; }
    // The views of the page from top to bottom: none overlaps the next.
    std::vector<ui::View*> blockViews() {
        std::vector<ui::View*> views;
        for (const auto& view : scroll().subviews()) views.push_back(view.get());
        std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->frame().minY() < b->frame().minY(); });
        for (std::size_t i = 1; i < views.size(); ++i)
            EXPECT_LE(views[i - 1]->frame().maxY(), views[i]->frame().minY());
        return views;
    }
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A paragraph's text by its number: some short, some wrapping over several lines, in Latin or Chinese script.
std::string shortText(int i) { return "p " + std::to_string(i); }
std::string wrappingText(int i) { return "p " + std::to_string(i) + repeated(" lorem ipsum dolor sit", i % 9); }
std::string chineseText(int i) { return "第" + std::to_string(i) + "段" + repeated("今天天气真好，一起去公园散步吧！", i % 5); }

std::string paragraphs(int count, std::string (*text)(int)) {
    std::string html;
    for (int i = 0; i < count; ++i) html += "<p>" + text(i) + "</p>";
    return html;
}

struct LongPage {
    const char* name;
    std::string html;
    std::string last;  // the text of its last block
};

TEST_F(WebViewTest, ALongPageShowsItsLastBlockAtTheEndWithViewsOnlyNearTheScreen) {
    std::string forms;
    for (int i = 0; i < 3000; ++i)
        forms += "<form action='/f'><p>line " + std::to_string(i) + "</p><input name='f" + std::to_string(i) + "'></form>";
    const LongPage pages[] = {
        {"short paragraphs", paragraphs(6000, shortText), shortText(5999)},
        {"wrapping paragraphs", paragraphs(1500, wrappingText), wrappingText(1499)},
        {"Chinese paragraphs", paragraphs(2000, chineseText), chineseText(1999)},
        {"small forms", forms, "f2999"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        showString(page.html);
        scrollToEnd();
        EXPECT_TRUE(onScreen(t::findByText(*window, page.last)));
        EXPECT_DOUBLE_EQ(scroll().contentOffset().y, scroll().maximumOffset().y);
        EXPECT_LT(blockViews().size(), 200u) << "views are made for what is near the screen only";
        scrollTo(0);
        EXPECT_LT(blockViews().size(), 200u);
        EXPECT_EQ(blockViews().front()->frame().minY(), 8);
    }
}

std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// A block many screens tall is shown in parts, with views for those near the screen only: read from top to end a
// screen at a time, its parts stack without a gap and hold all of its text, and the end stays in sight on turning.
TEST_F(WebViewTest, ABlockManyScreensTallIsShownWholeInPartsNearTheScreen) {
    std::string words;
    for (int i = 0; words.size() < 40000; ++i) words += (i == 0 ? "w" : " w") + std::to_string(i);
    const struct {
        const char* name;
        const char* tag;
        std::string text;
    } blocks[] = {
        {"paragraph", "p", words},
        {"heading", "h2", words},
        {"Chinese without spaces", "p", repeated("今天天气真好，一起去公园散步吧！", 800) + "完"},
        {"one word", "p", std::string(30000, 'x') + "yz"},
    };
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.name);
        showString(std::string("<") + block.tag + ">" + block.text + "</" + block.tag + ">");
        // Each part seen, by its top: its bottom and its text.
        std::map<double, std::pair<double, std::string>> parts;
        for (;;) {
            EXPECT_LT(scroll().subviews().size(), 16u) << "views are made for what is near the screen only";
            for (auto* label : t::findAll<ui::Label>(scroll())) {
                EXPECT_LE(label->frame().height(), 2 * scroll().bounds().height()) << "drawn a screen or so at a time";
                const std::pair<double, std::string> part{label->frame().maxY(), label->text()};
                const auto [at, added] = parts.emplace(label->frame().minY(), part);
                EXPECT_EQ(at->second, part) << "a part moved after it was seen";
            }
            if (scroll().contentOffset().y >= scroll().maximumOffset().y) break;
            scrollTo(std::min(scroll().maximumOffset().y, scroll().contentOffset().y + 460));
        }
        std::string read;
        double bottom = parts.begin()->first;
        for (const auto& [top, part] : parts) {
            EXPECT_EQ(top, bottom) << "the parts stack without a gap";
            bottom = part.first;
            read += part.second;
        }
        EXPECT_EQ(withoutSpaces(read), withoutSpaces(block.text));
        EXPECT_GT(scroll().contentSize().height, 20 * 460.0);
        web->setFrame({0, 0, 480, 300});
        t::settle();
        const auto views = blockViews();
        EXPECT_TRUE(onScreen(views.back())) << "the end stays in sight";
        EXPECT_TRUE(block.text.ends_with(static_cast<ui::Label*>(views.back())->text()));
        web->setFrame({0, 20, 320, 460});
    }
}

TEST_F(WebViewTest, WhatIsOnScreenStaysPutWhileHeightsAboveItAreCorrected) {
    showString(paragraphs(1500, wrappingText));
    scrollTo(scroll().contentSize().height / 2);
    // The reader drags the page down, bringing blocks above into range: each is measured as it comes.
    for (int drag = 0; drag < 6; ++drag) {
        const auto shown = allOnScreen<ui::Label>();
        ASSERT_FALSE(shown.empty());
        const std::string text = shown.front()->text();
        const double before = windowY(*shown.front());
        // A frame is laid out after each move of the finger, as on screen.
        const gfx::Point start{160, 250};
        window->touchDown(0, start);
        for (int step = 1; step <= 15; ++step) {
            window->touchMove(0, {start.x, start.y + 10 * step});
            window->layoutIfNeeded();
        }
        window->touchUp(0, {start.x, start.y + 150});
        t::settle();
        auto* label = t::findByText(*window, text);
        ASSERT_TRUE(label);
        EXPECT_EQ(windowY(*label), before + 150) << "drag " << drag << " moved the content with the finger";
        blockViews();
    }
}

TEST_F(WebViewTest, WhatWasTypedIntoAFieldComesBackWithItAfterScrollingAway) {
    struct Case {
        const char* input;
        std::string field;  // what finds the field
        std::string typed;  // empty: tapped
        std::string shown;  // what it shows then
        std::pair<std::string, std::string> sent;
    };
    const Case cases[] = {
        {"<input name='user'>", "user", "张三 alice", "张三 alice", {"user", "张三 alice"}},
        {"<input type='password' name='pin'>", "pin", "12 34", "12 34", {"pin", "12 34"}},
        {"<input type='checkbox' name='agree' value='yes'>", "☐ agree", "", "☑ agree", {"agree", "yes"}},
    };
    server.script("/send", {200, {}, "<p>sent</p>", 0, false, false, true});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        showString(std::string("<form action='/send' method='post'>") + c.input + paragraphs(400, shortText) +
                   "<input type='submit' value='Send'></form>");
        auto* field = t::findByText(*window, c.field);
        ASSERT_TRUE(field);
        if (c.typed.empty()) {
            t::tap(*field);
        } else {
            ASSERT_TRUE(t::typeInto(*field, c.typed));
            t::lowerKeyboard();
        }
        scrollToEnd();
        EXPECT_FALSE(t::findByText(*window, c.shown)) << "its view went with the field's block";
        scrollTo(0);
        EXPECT_TRUE(onScreen(t::findByText(*window, c.shown)));
        scrollToEnd();
        ASSERT_TRUE(t::tapText("Send"));
        waitUntilLoaded();
        const auto form = server.requests().back().form;
        EXPECT_NE(std::find(form.begin(), form.end(), c.sent), form.end());
    }
}

TEST_F(WebViewTest, AFieldBeingTypedIntoKeepsTheKeyboardWhileScrolledAway) {
    showString("<form action='/send'><input name='user'>" + paragraphs(400, shortText) + "</form>");
    auto* field = dynamic_cast<ui::TextField*>(t::findByText(*window, "user"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(t::typeInto(*field, "ab"));
    scrollToEnd();
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().type("cd"));
    scrollTo(0);
    EXPECT_EQ(field, t::findByText(*window, "abcd"));
    EXPECT_TRUE(onScreen(field));
    EXPECT_EQ(web->page().document().forms()[0].fields[0].value, "abcd");
}

TEST_F(WebViewTest, PicturesThatArriveLateTakeTheirSizeOnScreenAndOff) {
    // The caches keep pictures by address, and a later server may get this one's port: the addresses are new.
    const std::string fresh = "?" + std::to_string(std::random_device{}());
    server.script("/pic.png", {200, {{"Content-Type", "image/png"}}, logoPng(), 0, false, false, true});
    // On screen: the picture takes its size and what is below it moves.
    showString("<img src='/pic.png" + fresh + "'><p>below</p>");
    ASSERT_TRUE(t::waitFor([&] {
        const auto pictures = t::findAll<ui::ImageView>(scroll());
        return pictures.size() == 1 && pictures[0]->image();
    }));
    auto* picture = t::findAll<ui::ImageView>(scroll()).front();
    EXPECT_EQ(picture->frame(), (gfx::Rect{8, 8, 24, 12}));
    EXPECT_EQ(t::findByText(*window, "below")->frame().minY(), 8 + 12 + 6);

    // Below the screen: it comes while its block has no view, and shows once scrolled to.
    showString(paragraphs(300, shortText) + "<img src='/pic.png" + fresh + "'><p>after</p>");
    EXPECT_TRUE(t::findAll<ui::ImageView>(scroll()).empty());
    ASSERT_TRUE(t::waitForWorkers());
    scrollToEnd();
    const auto below = t::findAll<ui::ImageView>(scroll());
    ASSERT_EQ(below.size(), 1u);
    // Asked for again from the caches, from memory at once or from disk in a moment.
    EXPECT_TRUE(t::waitFor([&] { return below[0]->image() != nullptr; }));
    EXPECT_EQ(below[0]->frame().size, (gfx::Size{24, 12}));
    EXPECT_EQ(t::findByText(*window, "after")->frame().minY(), below[0]->frame().maxY() + 6);

    // Above the screen: what the reader sees stays where it is as the picture above takes its height.
    server.script("/slow.png", {200, {{"Content-Type", "image/png"}}, logoPng(), 1.0});
    web->loadHTMLString("<img src='/slow.png" + fresh + "'>" + paragraphs(300, shortText), server.url("/"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !web->isLoading(); }, 20));
    scrollToEnd();
    auto* last = t::findByText(*window, shortText(299));
    ASSERT_TRUE(onScreen(last));
    const double seen = windowY(*last), height = scroll().contentSize().height;
    // The picture comes from a request the caches make of their own, so its arrival is what is waited for.
    EXPECT_TRUE(t::waitFor([&] { return scroll().contentSize().height == height - (60 - 12); }))
        << "the picture arrived";
    EXPECT_EQ(windowY(*last), seen);
    scrollTo(0);
    const auto above = t::findAll<ui::ImageView>(scroll());
    ASSERT_EQ(above.size(), 1u);
    EXPECT_TRUE(t::waitFor([&] { return above[0]->image() != nullptr; }));
}

// With the top of the screen in the gap below a picture, or on its box's lower part, what is below it stays where it
// is as the picture arrives and its row takes the picture's height, smaller or larger than the box it had.
TEST_F(WebViewTest, APictureArrivingAtTheTopOfTheScreenMovesNothingBelowIt) {
    const std::string fresh = "?" + std::to_string(std::random_device{}());
    const struct {
        const char* path;
        int width, height;
        double top;  // of the screen, from the box's bottom
    } pictures[] = {{"/small.png", 24, 12, 3}, {"/tall.png", 100, 20000, 3}, {"/tall-on-screen.png", 100, 20000, -20}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.path);
        const auto png = gfx::Image::blank(picture.width, picture.height)->pngData();
        server.script(picture.path, {200, {{"Content-Type", "image/png"}}, {png.begin(), png.end()}, 1.0});
        const std::string url = picture.path + fresh;
        showString("<p>top</p><img src='" + url + "'><p>below</p>" + paragraphs(300, shortText));
        const auto box = t::findAll<ui::ImageView>(scroll());
        ASSERT_EQ(box.size(), 1u);
        ASSERT_FALSE(box[0]->image()) << "the picture is late";
        scrollTo(box[0]->frame().maxY() + picture.top);
        ASSERT_TRUE(onScreen(t::findByText(*window, "below")));
        const double seen = windowY(*t::findByText(*window, "below"));
        ASSERT_TRUE(t::waitFor([&] {
            const auto shown = t::findAll<ui::ImageView>(scroll());
            return shown.size() == 1 && shown[0]->frame().width() == picture.width;
        })) << "the picture arrived";
        auto* below = t::findByText(*window, "below");
        ASSERT_TRUE(below) << "it is still near the screen";
        EXPECT_EQ(windowY(*below), seen);
    }
}

// An address no cache has seen: the caches keep pictures by address, and a later server may get this one's port.
std::string freshQuery() { return "?" + std::to_string(std::random_device{}()); }

std::string pngOf(int width, int height) {
    const auto png = gfx::Image::blank(width, height)->pngData();
    return {png.begin(), png.end()};
}

// A PNG whose sound header claims `width` × `height` pixels, over data that is no picture.
std::string pngHeaderOver(unsigned width, unsigned height, const std::string& data, bool interlaced = false) {
    const auto chunk = [](const std::string& type, const std::string& body) {
        std::string out;
        const auto put = [&out](unsigned long v) {
            for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift & 0xff);
        };
        put(body.size());
        const std::string typed = type + body;
        out += typed;
        put(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size())));
        return out;
    };
    std::string header;
    for (const unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += char(v >> shift & 0xff);
    header += std::string("\x08\x06\x00\x00", 4) + char(interlaced);  // 8-bit RGBA
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
}

// A picture is shown at its width at most, decoded at the size shown in the screen's pixels; one off the screen
// lets its pixels go on a memory warning and has them again once back on screen.
TEST_F(WebViewTest, APictureIsDecodedAtTheSizeItIsShownAndLetGoOffTheScreenOnAMemoryWarning) {
    const std::string fresh = freshQuery();
    server.script("/wide.png", {200, {{"Content-Type", "image/png"}}, pngOf(1216, 400), 0, false, false, true});
    showString("<img src='/wide.png" + fresh + "'>" + paragraphs(200, shortText));
    ASSERT_TRUE(t::waitFor([&] {
        const auto pictures = t::findAll<ui::ImageView>(scroll());
        return pictures.size() == 1 && pictures[0]->image();
    }));
    auto* picture = t::findAll<ui::ImageView>(scroll()).front();
    EXPECT_EQ(picture->frame(), (gfx::Rect{8, 8, 304, 100}));
    EXPECT_EQ(picture->image()->pixelWidth(), 608);
    EXPECT_EQ(picture->image()->pixelHeight(), 200);

    // Just above the screen, its view stays but its pixels go.
    scrollTo(200);
    ASSERT_EQ(t::findAll<ui::ImageView>(scroll()).size(), 1u);
    ui::Application::shared().receiveMemoryWarning();
    EXPECT_FALSE(picture->image());
    scrollTo(0);
    EXPECT_TRUE(t::waitFor([&] { return picture->image() != nullptr; }));
    EXPECT_EQ(picture->frame(), (gfx::Rect{8, 8, 304, 100}));
}

TEST_F(WebViewTest, APicturesBytesReachTheDecoderAsTheCacheKeepsThem) {
    const std::string url = server.url("/kept.png" + freshQuery());
    server.script("/kept.png", {200, {{"Content-Type", "image/png"}}, pngOf(100, 40), 0, false, false, true});
    const t::KeptBytesAtDecode kept(url);
    ASSERT_TRUE(kept.kept());
    showString("<img src='" + url + "'><p>below</p>");
    ASSERT_TRUE(t::waitFor([&] {
        const auto pictures = t::findAll<ui::ImageView>(scroll());
        return pictures.size() == 1 && pictures[0]->image();
    }));
    EXPECT_TRUE(kept.reachedTheDecoder());
}

// Holds every picture decode at its start while held, and notes whether any ran on the main thread.
class HeldDecodes {
public:
    HeldDecodes() {
        gfx::PictureDecoder::setDecodeHookForTesting([this](bool onMainThread) {
            std::unique_lock lock(mutex_);
            ++started_;
            if (onMainThread) onMain_ = true;
            changed_.wait(lock, [this] { return !held_; });
        });
    }
    ~HeldDecodes() {
        release();
        gfx::PictureDecoder::setDecodeHookForTesting({});
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    bool onMain() {
        std::lock_guard lock(mutex_);
        return onMain_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true, onMain_ = false;
    int started_ = 0;
};

// A memory warning while pictures on screen wait for the decoder keeps them waiting: they are shown once the decoder
// gets to them, without the reader moving. No picture is decoded on the main thread.
TEST_F(WebViewTest, PicturesOnScreenWaitingForTheDecoderAreShownAfterAMemoryWarning) {
    HeldDecodes decodes;
    std::string html;
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".png";
        server.script(path, {200, {{"Content-Type", "image/png"}}, pngOf(100, 40)});
        html += "<img src='" + path + freshQuery() + "'>";
    }
    showString(html + paragraphs(200, shortText));
    // Every picture's size is known, two are being decoded and the others wait their turn.
    ASSERT_TRUE(t::waitFor([&] {
        const auto pictures = allOnScreen<ui::ImageView>();
        return decodes.started() >= 2 && pictures.size() == 5 &&
               std::all_of(pictures.begin(), pictures.end(), [](auto* p) { return p->frame().width() == 100; });
    }));
    ui::Application::shared().receiveMemoryWarning();
    decodes.release();
    EXPECT_TRUE(t::waitFor([&] {
        const auto pictures = allOnScreen<ui::ImageView>();
        return std::all_of(pictures.begin(), pictures.end(), [](auto* p) { return p->image() != nullptr; });
    })) << "every picture on screen is shown";
    EXPECT_EQ(allOnScreen<ui::ImageView>().size(), 5u);
    EXPECT_FALSE(decodes.onMain());
}

// A view made wider shows its pictures decoded again for the width they are now shown at.
TEST_F(WebViewTest, AWidenedViewDecodesItsPicturesAgainForTheirNewWidth) {
    server.script("/wide.png", {200, {{"Content-Type", "image/png"}}, pngOf(1216, 400), 0, false, false, true});
    showString("<img src='/wide.png" + freshQuery() + "'>");
    auto shownWidth = [&] {
        const auto pictures = t::findAll<ui::ImageView>(scroll());
        return pictures.size() == 1 && pictures[0]->image() ? pictures[0]->image()->pixelWidth() : 0;
    };
    ASSERT_TRUE(t::waitFor([&] { return shownWidth() == 608; }));
    web->setFrame({0, 20, 620, 460});
    EXPECT_TRUE(t::waitFor([&] { return shownWidth() == 1208; })) << shownWidth();
    EXPECT_EQ(t::findAll<ui::ImageView>(scroll()).front()->frame().width(), 604);
}

// Bodies whose header is sound but whose data is cut short are forgotten by the caches as they arrive, wherever on
// the page their pictures are; a sound picture far from the screen stays in them.
TEST_F(WebViewTest, PicturesCutShortLeaveTheCachesFarFromTheScreen) {
    const std::string png = pngOf(40, 40);
    const auto jpegBytes = gfx::Image::blank(40, 40)->jpegData(0.9);
    const std::string jpeg(jpegBytes.begin(), jpegBytes.end());
    struct Case {
        const char* path;
        std::string body;
        bool forgotten;
    };
    const Case cases[] = {
        {"/sound.png", png, false},
        {"/cut.png", png.substr(0, png.size() - 20), true},
        {"/cut.jpg", jpeg.substr(0, jpeg.size() - 10), true},
        {"/long-chunk.png", std::string(png).insert(33, std::string("\x74\x00\x00\x19tEXtComment", 15)), true},
    };
    std::string pictures;
    std::vector<std::string> urls;
    for (const auto& c : cases) {
        server.script(c.path, {200, {{"Content-Type", "image/png"}}, c.body});
        urls.push_back(server.url(c.path + freshQuery()));
        pictures += "<img src='" + urls.back() + "'>";
    }
    showString(paragraphs(300, shortText) + pictures);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        if (cases[i].forgotten) {
            EXPECT_TRUE(t::waitFor([&] { return !kit::DataCache::shared().disk().hasKey(urls[i]); }));
        }
    }
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_TRUE(kit::DataCache::shared().disk().hasKey(urls[0]));
}

// A picture that cannot be shown within bounds is shown as a box, the size of one that has not come. Bytes that are
// no picture are forgotten by the caches; a sound picture too large to decode stays in them.
TEST_F(WebViewTest, APictureThatCannotBeShownIsABoxAndBytesThatAreNoPictureLeaveTheCaches) {
    struct Case {
        const char* name;
        std::string body;
        bool forgotten;
    };
    const Case cases[] = {
        {"no picture", "<html>not found</html>", true},
        {"a sound header over broken data", pngHeaderOver(40, 40, "broken"), true},
        {"too many pixels to decode", pngHeaderOver(5000, 5000, "broken", true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = server.url("/bad.png" + freshQuery());
        server.script("/bad.png", {200, {}, c.body});
        showString("<img src='" + url + "'><p>below</p>");
        ASSERT_TRUE(t::waitFor([&] { return !server.requests().empty() && server.requests().back().path == "/bad.png"; }));
        // Its outcome, not only its request: the header read, and the pixels decoded or refused.
        ASSERT_TRUE(t::waitFor([&] { return web->picturesNearScreenSettled(); }));
        ASSERT_TRUE(t::waitForWorkers());
        const auto pictures = t::findAll<ui::ImageView>(scroll());
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_FALSE(pictures[0]->image());
        EXPECT_EQ(pictures[0]->frame(), (gfx::Rect{8, 8, 60, 60}));
        EXPECT_EQ(t::findByText(*window, "below")->frame().minY(), 8 + 60 + 6);
        EXPECT_EQ(kit::DataCache::shared().disk().hasKey(url), !c.forgotten);
    }
}

// Pictures are asked for a few at a time in page order, those near the screen first: a reader who jumps to the
// middle of a page of many pictures sees the pictures there long before the others have been asked for.
TEST_F(WebViewTest, PicturesAreAskedForNearTheScreenFirstAndFollowAJump) {
    const std::string fresh = freshQuery();
    // Slow enough that the pictures at the top are still coming when the reader jumps.
    server.script("*", {200, {{"Content-Type", "image/png"}}, logoPng(), 0.1, false, false, true});
    std::string html;
    for (int i = 0; i < 600; ++i) html += "<img src='/p" + std::to_string(i) + ".png" + fresh + "'>";
    showString(html);
    const auto asked = [&] {
        std::vector<int> numbers;
        for (const auto& request : server.requests()) numbers.push_back(std::stoi(request.path.substr(2)));
        return numbers;
    };
    const auto shownWhole = [&] {
        const auto pictures = allOnScreen<ui::ImageView>();
        return !pictures.empty() &&
               std::all_of(pictures.begin(), pictures.end(), [](auto* picture) { return picture->image() != nullptr; });
    };
    ASSERT_TRUE(t::waitFor(shownWhole));
    // In page order, but for the few asked at once, which may reach the server in any order.
    const auto first = asked();
    for (const int number : first) EXPECT_LT(number, int(first.size() + kit::DataCache::kFetchesAtOnce));

    // To the middle of the page, most of whose pictures have not come: the pictures there are asked for next.
    scrollTo(scroll().contentSize().height / 2);
    const std::size_t before = asked().size();
    // A picture's view is tagged with its number on the page.
    std::vector<int> shown;
    for (auto* picture : allOnScreen<ui::ImageView>()) shown.push_back(picture->tag());
    ASSERT_FALSE(shown.empty());
    const int reader = *std::min_element(shown.begin(), shown.end());
    ASSERT_GT(reader, int(before) + 100);
    ASSERT_TRUE(t::waitFor(shownWhole));
    const auto after = asked();
    EXPECT_LT(after.size(), 300u) << "the pictures on screen came before most of the page was asked for";
    // Once the few asked for before the jump have come, those that were on screen are asked for before any far away.
    const auto far = std::find_if(after.begin() + std::ptrdiff_t(before + kit::DataCache::kFetchesAtOnce), after.end(),
                                  [&](int number) { return number < reader - 30; });
    for (const int number : shown) EXPECT_NE(std::find(after.begin(), far, number), far) << "picture " << number;
}

TEST_F(WebViewTest, ALinkTappedAfterAScrollFollowsItsOwnAddress) {
    std::string html;
    for (int i = 0; i < 3000; ++i) {
        html += "<p>" + shortText(i) + "</p>";
        if (i % 10 == 0) html += "<a href='/to/" + std::to_string(i) + "'>go " + std::to_string(i) + "</a>";
    }
    recorder->refuse = "/to/";
    const std::function<void()> scrolls[] = {
        [&] { t::drag(scroll(), 0, -300); },
        [&] { scrollTo(scroll().contentSize().height / 2); },
        [&] { scrollToEnd(); },
        [&] { scrollToEnd(), scrollTo(0); },
    };
    for (std::size_t c = 0; c < std::size(scrolls); ++c) {
        SCOPED_TRACE(c);
        showString(html);
        scrolls[c]();
        const auto links = allOnScreen<ui::Button>();
        ASSERT_FALSE(links.empty());
        const std::string title = links.back()->currentTitle();
        recorder->events.clear();
        ASSERT_TRUE(t::tapText(title));
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"link /to/" + title.substr(3)}));
    }
}

TEST_F(WebViewTest, EachPartOfALinkManyScreensLongFollowsIt) {
    std::string words;
    for (int i = 0; words.size() < 20000; ++i) words += " w" + std::to_string(i);
    recorder->refuse = "/to/";
    showString("<p>before</p><a href='/to/long'>" + words + "</a><p>after</p>");
    for (const double y : {0.0, scroll().contentSize().height / 2, scroll().maximumOffset().y}) {
        SCOPED_TRACE(y);
        scrollTo(y);
        recorder->events.clear();
        ASSERT_TRUE(t::tapAt(*window, {160, 250}));
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"link /to/long"}));
    }
}

TEST_F(WebViewTest, ResizingKeepsTheReadersPlace) {
    const gfx::Rect sizes[] = {{0, 0, 480, 300}, {0, 20, 200, 460}, {0, 20, 320, 460}};
    showString(paragraphs(1500, wrappingText));
    scrollTo(scroll().contentSize().height / 2);
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width());
        const auto shown = allOnScreen<ui::Label>();
        ASSERT_FALSE(shown.empty());
        const std::string text = shown.front()->text();
        web->setFrame(size);
        t::settle();
        auto* label = t::findByText(*window, text);
        ASSERT_TRUE(label);
        EXPECT_TRUE(onScreen(label)) << "the block read stays in sight";
        EXPECT_EQ(label->frame().width(), size.width() - 16);
        blockViews();
    }
    scrollToEnd();
    EXPECT_TRUE(onScreen(t::findByText(*window, wrappingText(1499))));
}

// Pages that do not say their encoding, in Arabic (windows-1256) and Thai (windows-874), read in it and draw as
// letters: what the view shows holds no box, where a character no font holds shows as one.
TEST_F(WebViewTest, UndeclaredArabicAndThaiPagesDrawAsLetters) {
    const struct {
        const char* path;
        const char* charset;
        std::string text;
        std::size_t boxes;
    } pages[] = {
        {"/arabic", "windows-1256",
         "تفتح المكتبة العامة أبوابها كل يوم من الساعة الثامنة صباحا حتى العاشرة مساء، ويمكن للقراء استعارة الكتب "
         "والمجلات مجانا. نرحب بجميع الزوار ونتمنى لكم قراءة ممتعة.",
         0},
        {"/thai", "windows-874",
         "ห้องสมุดประชาชนเปิดให้บริการทุกวันตั้งแต่เวลาแปดโมงเช้าถึงสองทุ่ม ผู้อ่านสามารถยืมหนังสือและนิตยสารได้ฟรี "
         "ขอต้อนรับผู้มาเยือนทุกท่านและขอให้สนุกกับการอ่าน",
         0},
        {"/box", "UTF-8", "A sign no font holds: \U000F0000", 1},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.charset);
        server.script(page.path, {200, {{"Content-Type", "text/html"}},
                                  t::encoded(page.charset, "<html><body><p>" + page.text + "</p></body></html>")});
        load(page.path);
        EXPECT_NE(t::findByText(*web, page.text), nullptr);
        EXPECT_EQ(t::boxesDrawn(*window), page.boxes);
    }
}

TEST_F(WebViewTest, AsksBeforeEveryHopOfATappedLinkAndStopsWhereRefused) {
    server.script("/logo.png", {200, {{"Content-Type", "image/png"}}, logoPng()});
    server.script("/start", {200, {}, "<html><body><h1>Welcome</h1><img src='logo.png'><p>Pick one.</p>"
                                      "<a href='/go'>Go on</a> <a href='/bad'>Leave</a></body></html>",
                            0, false, false, true});
    server.script("/go", {302, {{"Location", "/hop"}}});
    server.script("/hop", {302, {{"Location", "/end?code=7"}}});
    server.script("/end", {200, {}, "<html><body>Arrived</body></html>"});
    server.script("/bad", {302, {{"Location", "/callback?code=9"}}});
    load("/start");
    ASSERT_TRUE(t::findByText(*window, "Welcome"));
    ASSERT_TRUE(t::findByText(*window, "Pick one."));
    // The page's picture comes through the data cache, relative to the page.
    const auto pictures = t::findAll<ui::ImageView>(web->scrollView());
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] { return std::any_of(pictures.begin(), pictures.end(), [](auto* p) { return p->image() != nullptr; }); },
        20));
    EXPECT_EQ(server.requests().at(1).path, "/logo.png");

    recorder->events.clear();
    ASSERT_TRUE(t::tapText("Go on"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"link /go", "start", "should /hop", "should /end?code=7", "finish"}));
    EXPECT_EQ(path(), "/end?code=7");
    EXPECT_TRUE(t::findByText(*window, "Arrived"));
    EXPECT_TRUE(web->canGoBack());

    web->goBack();
    waitUntilLoaded();
    recorder->events.clear();
    recorder->refuse = "/callback";
    ASSERT_TRUE(t::tapText("Leave"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"link /bad", "start", "should /callback?code=9", "fail"}));
    EXPECT_EQ(server.requests().back().path, "/bad") << "the refused hop is never requested";
    EXPECT_TRUE(t::findByText(*window, "Go on")) << "a refused navigation leaves the page shown";
}

TEST_F(WebViewTest, APersonLogsInByTypingIntoTheFieldsAndTappingSubmit) {
    server.script("/authorize", {200, {}, R"(<html><head><title>授权</title></head><body>
        <p>请输入帐号和密码</p>
        <form action="/session" method="post">
          <input type="hidden" name="client_id" value="abc">
          <input name="userId" value="">
          <input type="password" name="passwd">
          <input type="submit" name="action" value="登录">
        </form></body></html>)"});
    server.script("/session", {302, {{"Location", "/callback?code=c0de"}, {"Set-Cookie", "sid=s1; Path=/"}}});
    server.script("/callback", {200, {}, "<html><body>done</body></html>"});
    load("/authorize");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "授权");

    auto* user = dynamic_cast<ui::TextField*>(t::findByText(*window, "userId"));
    auto* password = dynamic_cast<ui::TextField*>(t::findByText(*window, "passwd"));
    ASSERT_TRUE(user && password);
    EXPECT_TRUE(password->isSecureTextEntry());
    ASSERT_TRUE(t::typeInto(*user, "张三"));
    ASSERT_TRUE(t::typeInto(*password, "p&ss w"));
    t::snapshot(*web, "web_view_login");

    recorder->events.clear();
    ASSERT_TRUE(t::tapText("登录"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"form /session", "start", "should /callback?code=c0de",
                                                          "finish"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].form, (std::vector<std::pair<std::string, std::string>>{
                                    {"client_id", "abc"}, {"userId", "张三"}, {"passwd", "p&ss w"}, {"action", "登录"}}));
    EXPECT_EQ(requests[2].header("Cookie").value_or(""), "sid=s1");
    EXPECT_TRUE(t::findByText(*window, "done"));
    EXPECT_NE(web->stringByEvaluatingJavaScriptFromString("document.getElementsByTagName('html')[0].outerHTML")
                  .find("done"),
              std::string::npos);
}

// The forms and fields of a page are counted in full: past 32,768 forms or 65,536 fields of one form, the last field
// still takes what is typed and its form sends it.
TEST_F(WebViewTest, APageOfManyFormsOrFieldsSendsWhatIsTypedInItsLast) {
    const std::string last = "<input name='last'><input type='submit' name='go' value='Send'></form>";
    const struct {
        const char* name;
        std::string html;
    } pages[] = {
        {"32,769 forms", repeated("<form></form>", 32768) + "<form action='/sent'>" + last},
        {"a form of 65,538 fields", "<form action='/sent'>" + repeated("<input>", 65536) + last},
    };
    server.script("/sent", {200, {}, "<p>sent</p>", 0, false, false, true});
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        showString(page.html);
        scrollToEnd();
        auto* field = t::findByText(*window, "last");
        ASSERT_TRUE(field);
        ASSERT_TRUE(t::typeInto(*field, "typed"));
        ASSERT_TRUE(t::tapText("Send"));
        waitUntilLoaded();
        EXPECT_EQ(server.requests().back().target, "/sent?last=typed&go=Send");
    }
}

TEST_F(WebViewTest, ReturnInAFieldSubmitsItsForm) {
    server.script("/pin", {200, {}, "<html><body><form action='/check'><input name='pin'></form></body></html>"});
    server.script("/check", {200, {}, "<html><body>ok</body></html>"});
    load("/pin");
    auto* pin = dynamic_cast<ui::TextField*>(t::findByText(*window, "pin"));
    ASSERT_TRUE(pin);
    ASSERT_TRUE(t::typeInto(*pin, "1234\n"));
    waitUntilLoaded();
    EXPECT_EQ(server.requests().back().target, "/check?pin=1234");
    EXPECT_TRUE(t::findByText(*window, "ok"));
}

TEST_F(WebViewTest, AnHtmlStringShowsPicturesBesideItsBaseFile) {
    const std::string folder = ns::cachesFolder();
    ASSERT_TRUE(gfx::Image::blank(80, 40)->writeFile(ns::appendPathComponent(folder, "p 1.png")));
    // A file that never ends is read no further than a picture may be long, and shows as a failed picture.
    web->loadHTMLString("<img src='p%201.png' alt='x'><img src='missing.png' alt='gone'>"
                        "<img src='file:///dev/zero' alt='endless'>",
                        "file://" + ns::appendPathComponent(folder, "page.html"));
    waitUntilLoaded();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish"}));
    const auto pictures = t::findAll<ui::ImageView>(web->scrollView());
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_TRUE(t::waitFor([&] { return pictures[0]->image() != nullptr; }));
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(pictures[0]->frame().size, (gfx::Size{80, 40}));
    EXPECT_FALSE(pictures[1]->image());
    EXPECT_GT(pictures[1]->frame().minY(), pictures[0]->frame().maxY());
    EXPECT_FALSE(pictures[2]->image());
    EXPECT_EQ(pictures[2]->frame().size, (gfx::Size{60, 60}));
    t::snapshot(*web, "web_view_pictures");
}

// Pages come from links in anyone's posts: a tag with endless attributes or a page past the cap is read within
// bounds, off the main thread, and what it says is shown.
TEST_F(WebViewTest, AHostilePageIsReadWithinBounds) {
    std::string attributes;
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i);
    server.script("/attributes", {200, {}, "<p>before</p><div" + attributes + ">inside</div><p>after</p>"});
    load("/attributes");
    EXPECT_TRUE(t::findByText(*window, "before"));
    EXPECT_TRUE(t::findByText(*window, "after"));

    server.script("/long", {200, {}, "<p>start</p>" + std::string(ui::WebPage::kMaxPageBytes, ' ') + "<p>tail</p>"});
    load("/long");
    EXPECT_TRUE(t::findByText(*window, "start"));
    EXPECT_FALSE(t::findByText(*window, "tail"));

    // A page of many blocks is shown whole.
    std::string blocks;
    for (int i = 0; i < 5000; ++i) blocks += "<p>block " + std::to_string(i) + "</p>";
    server.script("/blocks", {200, {}, blocks});
    load("/blocks");
    scrollToEnd();
    EXPECT_TRUE(onScreen(t::findByText(*window, "block 4999")));
}

TEST_F(WebViewTest, OnlyTheLastLoadIsShown) {
    server.script("/first", {200, {}, "<p>first</p>"});
    startLoading("/first");
    web->loadHTMLString("<p>second</p>", "");
    web->loadHTMLString("<p>third</p>", "");
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /first", "start", "start", "start", "finish"}));
    EXPECT_TRUE(t::findByText(*window, "third"));
    EXPECT_FALSE(t::findByText(*window, "first"));
    EXPECT_FALSE(t::findByText(*window, "second"));
}

TEST_F(WebViewTest, AViewReleasedWhileItsPageIsReadHearsNothingMore) {
    server.script("/page", {200, {}, "<p>late</p>"});
    startLoading("/page");
    web->loadHTMLString("<p>string</p>", "");
    const std::weak_ptr<ui::WebView> released = web;
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(released.expired());
    ASSERT_TRUE(t::waitForWorkers());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should /page", "start", "start"}));
}

}  // namespace
