#pragma once

#include "Share_View/faceview/faceFeed.h"
#include "graphics/Geometry.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ScrollView;
}

// What an emoticon page tells its composer: where the finger rests (to show the preview, or hide it), and the
// text of the emoticon the finger lifted on.
class facialViewDelegate {
public:
    virtual ~facialViewDelegate() = default;
    virtual void selectedFacialView(const std::string& text) = 0;
    virtual void selectedFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) = 0;
};

// The same for a page of the Sina table.
class sinaFacialViewDelegate {
public:
    virtual ~sinaFacialViewDelegate() = default;
    virtual void selectedSinaFacialView(const std::string& text) = 0;
    virtual void selectedSinaFaciaViewLocation_theTag_hide(gfx::Point point, int tag, bool hide) = 0;
};

// One page of the emoticon keyboard: a grid of five rows of seven pictures of a service's table. It follows the
// finger: the preview stands over the picture under it, and lifting the finger on a picture picks its emoticon.
// While a finger rests on it the panel it lies in does not page.
class FacialView : public ui::View {
public:
    // The Tencent table.
    explicit FacialView(const gfx::Rect& frame);

    // Fills the grid with page `page` (0 to 2) of the table in cells of `size`.
    void loadFacialView(int page, gfx::Size size);
    // The page's own table.
    const FaceTable& QQfacialFeed() const { return *table_; }
    void setDelegate(std::weak_ptr<facialViewDelegate> delegate) { delegate_ = std::move(delegate); }
    int globalTag() const { return globalTag_; }

    // The preview's anchors: a finger's coordinate snapped to the middle of its column or row.
    static double getXMiddlePoit(double x);
    static double getYMiddlePoit(double y);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    FacialView(const gfx::Rect& frame, std::unique_ptr<FaceTable> table);
    // What the page tells its delegate.
    virtual void showPreview(gfx::Point point, int tag, bool hide);
    virtual void pick(const std::string& text);

    std::unique_ptr<FaceTable> table_;

private:
    // The cell's picture under the finger, or null.
    ui::View* cellUnder(const ui::TouchSet& touches) const;
    gfx::Point snappedPoint(const ui::TouchSet& touches) const;
    void selected(const ui::View& cell);
    void setPanelScrolling(bool on);

    std::weak_ptr<facialViewDelegate> delegate_;
    int globalTag_ = -1;
};

// A page of the Sina table.
class SinaFacialView : public FacialView {
public:
    explicit SinaFacialView(const gfx::Rect& frame);
    void loadSinaFacialView(int page, gfx::Size size) { loadFacialView(page, size); }
    const FaceTable& sinaFaceFeed() const { return *table_; }
    void setDelegate(std::weak_ptr<sinaFacialViewDelegate> delegate) { sinaDelegate_ = std::move(delegate); }

private:
    void showPreview(gfx::Point point, int tag, bool hide) override;
    void pick(const std::string& text) override;

    std::weak_ptr<sinaFacialViewDelegate> sinaDelegate_;
};

// The preview bubble over the emoticon keyboard: rounded, its contents clipped.
class CustonLargeFacialView : public ui::View {
public:
    explicit CustonLargeFacialView(const gfx::Rect& frame);
};
