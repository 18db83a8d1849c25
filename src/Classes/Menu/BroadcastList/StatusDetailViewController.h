#pragma once

#include <memory>
#include <string>

#include "WeiBoSDK/SinaWeibo/adt/Status.h"
#include "WeiBoSDK/TencentWeibo/Source.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

// One post on a page of its own, to read: the author's avatar and name, the whole text with its links, the post's
// picture or else the post it reposts, and the application it was sent from. It asks nothing of the services;
// only the pictures load. The opener sets the post before pushing the page.
class StatusDetailViewController : public ui::ViewController, public ui::TextViewDelegate {
public:
    StatusDetailViewController() = default;

    const std::shared_ptr<Status>& status() const { return status_; }
    void setStatus(std::shared_ptr<Status> status) { status_ = std::move(status); }
    // 0: the source is shown as it stands; otherwise it is a link whose text alone is shown.
    int sType() const { return sType_; }
    void setSType(int type) { sType_ = type; }
    // Kept for the opener; the page does not read it.
    const std::shared_ptr<Source>& tSource() const { return tSource_; }
    void setTSource(std::shared_ptr<Source> source) { tSource_ = std::move(source); }

    // "来自 " and the post's source as the page shows it.
    static std::string sourceLine(const Status& status, int sType);

    // The picture button: the viewer on the full-size picture whose address the button carries.
    void showImage(ui::Button& sender);
    // A link of the text opens in the in-app browser when it is a web address, and nowhere else.
    bool textView_shouldInteractWithURL(ui::TextView&, const std::string& url) override;

    static constexpr double kScrollHeight = 360;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextView> contenttextview;
    std::shared_ptr<ui::TextView> ocontenttextview;
    std::shared_ptr<ui::ImageView> photoImageview;

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<Status> status_;
    int sType_ = 0;
    std::shared_ptr<Source> tSource_;

    void initView();
    // A read-only text view with its links detected, `height` high.
    std::shared_ptr<ui::TextView> textView(const gfx::Rect& frame, const std::string& text, double fontSize);
    // The picture of the address at the frame in `parent`, with the button over it that opens `original`.
    void addPicture(ui::View& parent, const gfx::Rect& frame, const std::string& address, const std::string& original);
};
