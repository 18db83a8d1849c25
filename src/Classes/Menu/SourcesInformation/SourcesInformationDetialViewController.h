#pragma once

#include "Classes/Menu/SourcesInformation/LibraryItemPoster.h"
#include "Share_View/JSCoreTextView.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "graphics/PictureDecoder.h"
#include "kits/ProgressOverlay.h"
#include "services/DataCache.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
}  // namespace ui

// One content-library item on a page of its own: its text with live links and its picture (opening in the photo
// viewer), arrows and swipes that step through the opener's list (whose rows it shares, loading and appending the
// next page when a step passes the last item), the favourite button and the four posting actions.
class SourcesInformationDetialViewController : public ui::ViewController,
                                               public LibraryPostingHost,
                                               public JSCoreTextViewDelegate,
                                               public kit::DataCacheDelegate {
public:
    ~SourcesInformationDetialViewController() override;

    void setSourcesDetailDic(ns::Value item) { sourcesDetailDic = std::move(item); }
    // The opener's rows: items, then "更多" while a page may follow.
    void setSourcesArray(std::shared_ptr<ns::Value> rows) { sourcesArray = std::move(rows); }
    void setIndex(int position) { index = position; }
    void setSourceType(int category) { sourceType = category; }
    int currentIndex() const { return index; }
    const std::shared_ptr<ns::Value>& rows() const { return sourcesArray; }

    // Steps: tag 0 back, any other forward.
    void ChangePageButton(int tag);
    void handleSwipeFrom(ui::GestureRecognizer& recognizer);
    void ChangePage();
    void reloadThumbPic();
    // 0 the first page (the rows start again), 1 the next one.
    void beginLoadData(int next);
    virtual void favBtnPressed();
    void SentEdit();
    void SentTime();
    void SentImmediately();
    void SetTimeInterval();
    void showImage(ui::Button& sender);
    void cancelButtonClick();
    // Stepping by itself, offered by no control: page() every 0.2 s for as long as the page lives.
    void Test();
    void page();

    ui::ImageView& PhotoImage() { return (void)view(), *photoImage_; }
    ui::Button& showImageButton() { return (void)view(), *showImageButton_; }
    JSCoreTextView* contentTextView() const;
    const std::shared_ptr<LibraryItemPoster>& poster() const { return poster_; }

    std::optional<ns::Value> postedItem() const override;
    void showLoading(const std::string& label) override;
    void hideLoading() override;
    void textView_linkTapped(JSCoreTextView& textView, const TextLink& link) override;
    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data,
                               bool fromCache) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A page of items from the server (worker thread); an empty page with the text to show.
    virtual ns::Value loadPage(int page, std::string* error);
    // The loaded page back on the main thread, appended to the rows.
    virtual void endLoadData(const ns::Value& page, const std::string& error);
    // Moves past the end of the rows: "到达最后一页" and back on the last item.
    void stayOnLastItem();

    ns::Value sourcesDetailDic;
    std::shared_ptr<ns::Value> sourcesArray = std::make_shared<ns::Value>(ns::Value::array());
    int index = 0;
    int sourceType = 0;
    std::shared_ptr<kit::ProgressOverlay> HUD;

private:
    std::shared_ptr<ui::ImageView> photoImage_;
    std::shared_ptr<ui::Button> showImageButton_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<LibraryItemPoster> poster_;
    ns::TimerToken pageTimer_;
    gfx::PictureDecoder::Ticket thumbnailDecoding_;

    void initView();
    void step(int by);
    void showContent(const std::string& text);
    void requestThumbnail(const ns::Value& item);
    // The position holds an item (not the "更多" row, not past the end).
    bool isItemAt(int position) const;
    // The item at the current position; the one the page was opened with while the position holds none. A view
    // made again after a memory warning shows it, wherever the steps have gone.
    const ns::Value& shownItem() const;
    std::shared_ptr<SourcesInformationDetialViewController> self();
};
