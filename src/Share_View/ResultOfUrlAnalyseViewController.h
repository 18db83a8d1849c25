#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Share_View/UrlAnalysisScreen.h"
#include "foundation/Value.h"

namespace ui {
class Label;
}

// "分析结果": a short address's long address, clicks and how many posts and comments mention it, with buttons to
// the referring pages and the regions of its visitors.
class ResultOfUrlAnalyseViewController : public UrlAnalysisScreen {
public:
    void setShortUrlStr(std::string url) { shortUrlStr_ = std::move(url); }
    const std::string& shortUrlStr() const { return shortUrlStr_; }

    void initView();
    struct Counts {
        std::string sum, longUrl, talk, mention;
    };
    // The three counts of `url`, one after the other (worker thread).
    static Counts AnalyseUrl(const std::string& url);
    void locationBtnClick();  // "访问来源分析"
    void sourceBtnClick();    // "访问地域分析"

    // "<caption><blanks><value>" with the value of the reply's first "urls" entry under `key`, or no data.
    static std::string countText(const std::string& caption, int blanks, const ns::Value& reply, const char* key);

    const std::shared_ptr<ui::Label>& longUrlShow() const { return longUrlShow_; }
    const std::shared_ptr<ui::Label>& sumCount() const { return sumCount_; }
    const std::shared_ptr<ui::Label>& mentionCount() const { return mentionCount_; }
    const std::shared_ptr<ui::Label>& talkCount() const { return talkCount_; }

protected:
    void viewDidLoad() override;
    void viewDidUnload() override;

private:
    void showCounts();
    std::shared_ptr<ui::Label> captionRow(double y, double height, const std::string& caption);
    void addButton(double y, const std::string& title, void (ResultOfUrlAnalyseViewController::*action)());

    std::string shortUrlStr_;
    // The counts once they came; kept while the view is let go.
    std::optional<Counts> counts_;
    std::shared_ptr<ui::Label> longUrlShow_;
    std::shared_ptr<ui::Label> sumCount_;
    std::shared_ptr<ui::Label> mentionCount_;
    std::shared_ptr<ui::Label> talkCount_;
};
