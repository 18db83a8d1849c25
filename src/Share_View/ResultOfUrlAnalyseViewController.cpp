/*
 * Shows one short address with its long address, click count and the counts of posts and comments
 * that mention it. The first load lays out the rows at once with captions only, then a worker asks
 * the Sina client three questions in turn and the main thread keeps the finished texts in counts_
 * and writes them into the labels. A view made again later is filled from counts_ without new
 * requests. The two buttons push list screens for the same address. The short address has to be
 * set before the view loads, because the layout and the request both read it then.
 */
#include "Share_View/ResultOfUrlAnalyseViewController.h"

#include <exception>

#include "Share_Logic/OverallData.h"
#include "Share_View/ScreenWork.h"
#include "Share_View/UrlStatisticsListViewController.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "foundation/Log.h"
#include "graphics/NamedImages.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const gfx::Color kLinkColour = gfx::Color::rgb255(23, 144, 212);
const gfx::Color kLineColour = gfx::Color::rgb255(221, 221, 221);

// A reply of the Sina client, or absent when the call failed.
ns::Value ask(ns::Value (sinaWeibo20::*call)(const std::string&), const std::string& url) {
    try {
        // The call is a member pointer, so the three requests share this one error path.
        return (OverallData::sharedOverallData()->sinaWeibo2_tools().get()->*call)(url);
    } catch (const std::exception& e) {
        ns::log::warn("short-URL analysis: {}", e.what());
        // An empty reply makes countText fall back to kNoData, so one failed request costs only
        // its own row and the other two still run.
        return {};
    }
}

}  // namespace

// Builds the whole label text, since caption and figure share one label. With 3 blanks, "Sum:" and
// a value of 12 give "Sum:", three spaces and "12". A value that is neither text nor number gives
// kNoData in the figure's place.
std::string ResultOfUrlAnalyseViewController::countText(const std::string& caption, int blanks,
                                                        const ns::Value& reply, const char* key) {
    const ns::Value& value = reply["urls"][std::size_t{0}][key];
    const auto text = value.textOrNumber();
    return caption + std::string(static_cast<std::size_t>(blanks), ' ') + (text ? *text : kNoData);
}

void ResultOfUrlAnalyseViewController::viewDidLoad() {
    UrlAnalysisScreen::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(217, 217, 217));
    dress("分析结果");
    initView();
}

void ResultOfUrlAnalyseViewController::viewDidUnload() {
    // Only the labels go; counts_ stays, and initView uses it to fill the next set.
    longUrlShow_.reset();
    sumCount_.reset();
    mentionCount_.reset();
    talkCount_.reset();
    UrlAnalysisScreen::viewDidUnload();
}

// Makes a row that is already in the view when it is returned. The grey line is a subview at
// height - 1, so a 40-point row has it at 39, inside its own bottom edge.
std::shared_ptr<ui::Label> ResultOfUrlAnalyseViewController::captionRow(double y, double height,
                                                                       const std::string& caption) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, y, 320, height});
    label->setText(caption);
    label->setFont(gfx::Font::systemFontOfSize(14));
    label->setTextAlignment(gfx::TextAlignment::Left);
    auto line = std::make_shared<ui::View>(gfx::Rect{0, height - 1, 320, 1});
    line->setBackgroundColor(kLineColour);
    label->addSubview(line);
    view()->addSubview(label);
    return label;
}

// Takes the handler as a member pointer so both buttons share the styling. The closure captures a
// plain this: a shared pointer there would let the screen's own button keep the screen alive.
void ResultOfUrlAnalyseViewController::addButton(double y, const std::string& title,
                                                 void (ResultOfUrlAnalyseViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(gfx::Rect{0, y, 320, 46});
    button->setBackgroundImage(gfx::imageNamed("url_annlyse.png"));
    button->setTitle(title);
    button->setTitleColor(gfx::Color::darkGray());
    button->titleLabel().setFont(gfx::Font::systemFontOfSize(16));
    button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::ControlEventTouchUpInside,
                      weak_from_this());
    view()->addSubview(button);
}

// Rows are stacked by hand: each y is the sum of the heights above it, so 40 + 40 + 60 + 60 + 60
// puts the first button at 260 and the second, 46 lower, at 306. Changing one height means moving
// everything below it.
void ResultOfUrlAnalyseViewController::initView() {
    const gfx::Color rowBackground = gfx::Color::rgb255(242, 242, 242);
    auto shortRow = captionRow(0, 40, "  短链地址:");
    auto longRow = captionRow(40, 40, "  长链地址:");
    for (auto* row : {shortRow.get(), longRow.get()}) row->setBackgroundColor(rowBackground);
    auto shown = std::make_shared<ui::Label>(gfx::Rect{80, 0, 240, 40});
    longUrlShow_ = std::make_shared<ui::Label>(gfx::Rect{80, 0, 240, 40});
    for (const auto& label : {shown, longUrlShow_}) {
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(kLinkColour);
        label->setFont(gfx::Font::systemFontOfSize(13));
        label->setTextAlignment(gfx::TextAlignment::Left);
    }
    shown->setText(shortUrlStr_);
    shortRow->addSubview(shown);
    longRow->addSubview(longUrlShow_);
    sumCount_ = captionRow(80, 60, "  总点击数:");
    mentionCount_ = captionRow(140, 60, "  提到的微博数:");
    talkCount_ = captionRow(200, 60, "  提到的评论数:");
    for (auto* row : {sumCount_.get(), mentionCount_.get(), talkCount_.get()})
        row->setBackgroundColor(gfx::Color::white());
    addButton(260, "访问来源分析", &ResultOfUrlAnalyseViewController::locationBtnClick);
    addButton(306, "访问地域分析", &ResultOfUrlAnalyseViewController::sourceBtnClick);

    if (counts_) {
        showCounts();
        return;
    }
    // A load still running fills these new labels itself when it ends, so a second one is not
    // started.
    if (isLoading()) return;
    showProgress();
    // The work captures a copy of the address and not the screen, which may be gone before the
    // replies come.
    runOnWorkerThenMain(std::static_pointer_cast<ResultOfUrlAnalyseViewController>(shared_from_this()),
                        [url = shortUrlStr_] { return AnalyseUrl(url); },
                        [](ResultOfUrlAnalyseViewController& screen, Counts counts) {
                            // Stored before the view is checked, so a result that arrives while
                            // the view is let go is shown by the next initView.
                            screen.counts_ = std::move(counts);
                            if (screen.HUD) screen.HUD->hide(true);
                            if (screen.isViewLoaded()) screen.showCounts();
                        });
}

ResultOfUrlAnalyseViewController::Counts ResultOfUrlAnalyseViewController::AnalyseUrl(const std::string& url) {
    Counts counts;
    const ns::Value clicks = ask(&sinaWeibo20::getCountNumberOfUrl, url);
    // The caption with four characters gets 28 blanks and those with six get 21, which brings the
    // figures to roughly the same column.
    counts.sum = countText("  总点击数:", 28, clicks, "clicks");
    // Read from the click reply already at hand, which saves a fourth request.
    counts.longUrl = clicks["urls"][std::size_t{0}]["url_long"].stringValue();
    counts.talk = countText("  提到的评论数:", 21, ask(&sinaWeibo20::getCommentNumberOfURL, url), "comment_counts");
    counts.mention = countText("  提到的微博数:", 21, ask(&sinaWeibo20::getShareNumberOfURL, url), "share_counts");
    return counts;
}

// Needs both counts_ and the four labels, so callers check that the counts came and that the view
// is loaded.
void ResultOfUrlAnalyseViewController::showCounts() {
    sumCount_->setText(counts_->sum);
    longUrlShow_->setText(counts_->longUrl);
    talkCount_->setText(counts_->talk);
    mentionCount_->setText(counts_->mention);
}

// Despite its name this opens the referring pages, as its button's title says; sourceBtnClick
// opens the regions.
void ResultOfUrlAnalyseViewController::locationBtnClick() {
    auto list = std::make_shared<UrlRefererViewController>();
    list->setURL(shortUrlStr_);
    if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
}

void ResultOfUrlAnalyseViewController::sourceBtnClick() {
    auto list = std::make_shared<UrlLocationsViewController>();
    list->setURL(shortUrlStr_);
    if (auto* navigation = navigationController()) navigation->pushViewController(list, true);
}
