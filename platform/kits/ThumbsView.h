#pragma once

#include <map>
#include <memory>
#include <vector>

#include "graphics/Image.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

namespace kit {

class ThumbsView;

// Whoever a thumbnail reports its press to: the grid's controller.
class ThumbViewOwner {
public:
    virtual ~ThumbViewOwner() = default;
    virtual void didSelectThumbAtIndex(int index) = 0;
};

// One thumbnail of the grid: a button whose picture fills it (aspect fill, clipped), with an optional light grey
// border. A press tells its owner the thumbnail's index.
class ThumbView : public ui::Button {
public:
    explicit ThumbView(const gfx::Rect& frame = {});

    void setOwner(std::weak_ptr<ThumbViewOwner> owner) { owner_ = std::move(owner); }
    int index = -1;
    void setThumbImage(gfx::Image::Ptr image) { setImage(std::move(image)); }
    void setHasBorder(bool border);

    void layoutSubviews() override;

private:
    std::weak_ptr<ThumbViewOwner> owner_;
};

class ThumbsViewDataSource {
public:
    virtual ~ThumbsViewDataSource() = default;
    virtual int thumbsViewNumberOfThumbs(ThumbsView&) = 0;
    // A thumbnail for the index, preferably one of the grid's reusable ones, filled with its picture.
    virtual std::shared_ptr<ThumbView> thumbsView_thumbForIndex(ThumbsView&, int index) = 0;
};

// A vertically scrolling grid of thumbnails. Per line: the width divided by the thumbnail width, rounded down, one
// fewer when less than 5 points would remain, at least one; the gaps between and around the thumbnails are equal.
// Only the lines in sight hold thumbnails; those that scroll out of sight go to a reuse pool. The content ends
// 47 points below the last line, room for a button under the grid.
class ThumbsView : public ui::ScrollView {
public:
    static constexpr double kRoomBelow = 47;

    ThumbsView();
    explicit ThumbsView(const gfx::Rect& frame);

    void setDataSource(std::weak_ptr<ThumbsViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    gfx::Size thumbSize{75, 75};
    bool thumbsHaveBorder = true;
    // 0: as many as fit by the rule above.
    int thumbsPerRow = 0;

    // Every thumbnail back to the pool, then the grid built anew from the data source.
    void reloadData();
    std::shared_ptr<ThumbView> dequeueReusableThumbView();
    int numberOfThumbs() const { return count_; }
    int thumbsPerLine() const;
    double gap() const;
    gfx::Rect frameForThumbAtIndex(int index) const;
    // The thumbnail shown for the index, null when it is out of sight.
    std::shared_ptr<ThumbView> thumbAtIndex(int index) const;

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override { setNeedsLayout(); }
    void boundsSizeDidChange(gfx::Size) override { updateContentSize(); }

private:
    std::weak_ptr<ThumbsViewDataSource> dataSource_;
    int count_ = 0;
    std::map<int, std::shared_ptr<ThumbView>> shown_;
    std::vector<std::shared_ptr<ThumbView>> reusable_;

    void setUp();
    void updateContentSize();
    void putAside(std::map<int, std::shared_ptr<ThumbView>>::iterator it);
};

}  // namespace kit
