/*
 * Lays out one page of an emoticon grid and turns touches on it into preview and pick messages.
 * Each picture carries its cell number as its tag, and that number ties the steps together: a
 * touch is matched to a picture, the tag is kept in globalTag_ to notice when the finger reaches
 * another cell, and the table gives the text for the tag when the finger lifts. Messages leave
 * through the virtual showPreview and pick, so the Sina page shares the touch handling and changes
 * only who hears it.
 */
#include "Share_View/faceview/FacialView.h"

#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"

#include <utility>

namespace {

// Seven columns by five rows make 35 cells a page. The 80 Sina emoticons therefore fill two pages
// and the first 10 cells of the third.
constexpr int kColumns = 7;
constexpr int kRows = 5;

}  // namespace

FacialView::FacialView(const gfx::Rect& frame) : FacialView(frame, std::make_unique<QQFacialFeed>()) {}

FacialView::FacialView(const gfx::Rect& frame, std::unique_ptr<FaceTable> table)
    : ui::View(frame), table_(std::move(table)) {}

SinaFacialView::SinaFacialView(const gfx::Rect& frame) : FacialView(frame, std::make_unique<SinaFaceFeed>()) {}

CustonLargeFacialView::CustonLargeFacialView(const gfx::Rect& frame) : ui::View(frame) {
    layer().setCornerRadius(10.0);
    setClipsToBounds(true);
}

// Pictures are added and none removed, so a second call on the same view would leave the first
// page's pictures in place.
void FacialView::loadFacialView(int page, gfx::Size size) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Cells are numbered on across the pages: page 1, row 2, column 3 is 35 + 14 + 3 = 52.
            const int cell = page * kRows * kColumns + row * kColumns + column;
            // A picture is 6 smaller than its cell each way, with 3 free at either side and 6
            // below. A finger in such a gap is over no picture.
            auto picture = std::make_shared<ui::ImageView>(
                gfx::Rect{3 + column * size.width, row * size.height, size.width - 6, size.height - 6});
            // A cell without an emoticon still gets its tagged, empty picture. Touching it sends
            // preview messages, but selected finds no text and picks nothing.
            if (const auto code = table_->codeOfCell(cell)) {
                const auto found = table_->faceImageDic().find(*code);
                if (found != table_->faceImageDic().end()) picture->setImage(found->second);
            }
            picture->setContentMode(ui::ContentMode::Center);
            picture->setBackgroundColor(gfx::Color::clear());
            picture->setUserInteractionEnabled(true);
            picture->setTag(cell);
            addSubview(picture);
        }
    }
}

double FacialView::getXMiddlePoit(double x) {
    // Each pair is a column's left edge and its anchor; kEnds holds the right edges. An x of 60
    // lies between 48 and 95 and gives 61.5. Both edges are exclusive, so 48 itself, or anything
    // up to 5, comes back unchanged.
    static constexpr std::pair<double, double> kColumnsOf[] = {{5, 12.3},     {48, 61.5},   {95, 107.2}, {139, 150.9},
                                                             {184, 198.4}, {230, 239},  {275, 286}};
    static constexpr double kEnds[] = {48, 95, 139, 184, 230, 275, 1e9};
    for (std::size_t i = 0; i < std::size(kColumnsOf); ++i)
        if (x > kColumnsOf[i].first && x < kEnds[i]) return kColumnsOf[i].second;
    return x;
}

double FacialView::getYMiddlePoit(double y) {
    // Each row is top, bottom and anchor, the anchor lying below the bottom edge: a y of 200 gives
    // 250. Between two rows, as at 242, y is returned as it came.
    static constexpr double kRowsOf[][3] = {
        {180, 240, 250}, {244, 283, 293}, {287, 326, 336}, {330, 369, 379}, {373, 418, 425.5}};
    for (const auto& row : kRowsOf)
        if (y > row[0] && y < row[1]) return row[2];
    return y;
}

ui::View* FacialView::cellUnder(const ui::TouchSet& touches) const {
    if (touches.empty()) return nullptr;
    const gfx::Point point = touches.front()->locationInView(this);
    // The pointer returned is not owned: it is good only while the picture stays a subview.
    for (const auto& cell : subviews())
        if (cell->frame().contains(point) && dynamic_cast<ui::ImageView*>(cell.get())) return cell.get();
    return nullptr;
}

gfx::Point FacialView::snappedPoint(const ui::TouchSet& touches) const {
    const ui::View* root = this;
    // The preview stands in the composer's view: the panel's parent.
    if (const auto panel = superview())
        if (const auto composer = panel->superview()) root = composer.get();
    // Touches must not be empty here. Callers ensure it by first getting a picture from cellUnder,
    // which returns null for an empty set.
    const gfx::Point point = touches.front()->locationInView(root);
    return {getXMiddlePoit(point.x), getYMiddlePoit(point.y)};
}

void FacialView::setPanelScrolling(bool on) {
    if (auto panel = std::dynamic_pointer_cast<ui::ScrollView>(superview())) panel->setScrollEnabled(on);
}

void FacialView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    ui::View* cell = cellUnder(touches);
    if (!cell) {
        globalTag_ = -1;
        return;
    }
    globalTag_ = cell->tag();
    showPreview(snappedPoint(touches), globalTag_, false);
    setPanelScrolling(false);
}

void FacialView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    // Repeated here because a touch that began between pictures left touchesBegan before the panel
    // was stopped.
    setPanelScrolling(false);
    // A finger that left the page keeps the preview where it was.
    if (touches.empty() || !bounds().contains(touches.front()->locationInView(this))) return;
    ui::View* cell = cellUnder(touches);
    if (!cell) {
        // With -1 nothing is showing, so the hide is sent once. Coming back to the same picture
        // then counts as a new cell and shows it again.
        if (globalTag_ != -1) showPreview({}, globalTag_, true);
        globalTag_ = -1;
        return;
    }
    // One message per cell entered, not one per movement.
    if (cell->tag() == globalTag_) return;
    globalTag_ = cell->tag();
    showPreview(snappedPoint(touches), globalTag_, false);
}

void FacialView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    showPreview({}, globalTag_, true);
    setPanelScrolling(true);
    // The cell is looked up afresh instead of taken from globalTag_, so lifting away from the
    // pictures picks nothing, whatever was last previewed.
    if (ui::View* cell = cellUnder(touches)) selected(*cell);
}

void FacialView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    showPreview({}, globalTag_, true);
    setPanelScrolling(true);
    globalTag_ = -1;
}

void FacialView::selected(const ui::View& cell) {
    const auto text = table_->textOfCell(cell.tag());
    if (text) pick(*text);
}

void FacialView::showPreview(gfx::Point point, int tag, bool hide) {
    // The delegate is held weakly: once the composer is gone the message is dropped.
    if (auto delegate = delegate_.lock()) delegate->selectedFaciaViewLocation_theTag_hide(point, tag, hide);
}

void FacialView::pick(const std::string& text) {
    if (auto delegate = delegate_.lock()) delegate->selectedFacialView(text);
}

// The Sina page reports to sinaDelegate_ alone; the base class's delegate_ is not consulted.
void SinaFacialView::showPreview(gfx::Point point, int tag, bool hide) {
    if (auto delegate = sinaDelegate_.lock()) delegate->selectedSinaFaciaViewLocation_theTag_hide(point, tag, hide);
}

void SinaFacialView::pick(const std::string& text) {
    if (auto delegate = sinaDelegate_.lock()) delegate->selectedSinaFacialView(text);
}
