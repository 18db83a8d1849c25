/*
 * Shows columns of rows around a fixed middle band, with one selected row per column in selected_.
 * layoutSubviews places the row views the delegate supplies and draw paints titles for the rows
 * without one; both measure from the selected row, so changing it moves the whole column. Touches
 * and wheel turns become row offsets that go through choose, which reports to the delegate, while
 * selectRow_inComponent_animated does not. Row counts, row views and title widths are kept until a
 * reload.
 */
#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "graphics/Context.h"
#include "graphics/Text.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kTapSlop = 10;  // a finger that moved less than this tapped
}  // namespace

gfx::Font PickerView::titleFont() { return gfx::Font::boldSystemFontOfSize(20); }

PickerView::PickerView() : View(gfx::Rect{0, 0, 320, kHeight}) { setUp(); }

PickerView::PickerView(const gfx::Rect& frame) : View(frame) { setUp(); }

void PickerView::setUp() {
    setBackgroundColor(gfx::Color::white(0.9));
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    // The cached title widths and the row views on show came from the former delegate, so
    // everything is asked for again.
    reloadAllComponents();
}

int PickerView::numberOfRowsInComponent(int component) const {
    // A column out of range has 0 rows; other methods rely on this as their range check before
    // they index selected_.
    return component >= 0 && component < numberOfComponents() ? rows_[static_cast<std::size_t>(component)] : 0;
}

void PickerView::reloadAllComponents() {
    auto source = dataSource_.lock();
    const int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    const auto n = static_cast<std::size_t>(count);
    rows_.assign(n, 0);
    // Resized and not reset, so the selection of columns that remain survives a reload;
    // reloadComponent then clamps it.
    selected_.resize(n, 0);
    rowViews_.resize(n);
    reusable_.resize(n);
    widestTitles_.assign(n, std::nullopt);
    for (int c = 0; c < count; ++c) reloadComponent(c);
}

void PickerView::reloadComponent(int component) {
    if (component < 0 || component >= numberOfComponents()) return;
    const auto c = static_cast<std::size_t>(component);
    auto source = dataSource_.lock();
    rows_[c] = source ? std::max(0, source->pickerView_numberOfRowsInComponent(*this, component)) : 0;
    // With row 7 selected, a reload to 5 rows selects row 4. No rows is handled apart, because
    // std::clamp must not get an upper bound of -1.
    selected_[c] = rows_[c] == 0 ? 0 : std::clamp(selected_[c], 0, rows_[c] - 1);
    widestTitles_[c].reset();
    // Views go to the reuse pool, and the emptied map makes layoutSubviews ask the delegate for
    // every visible row again.
    for (auto& [row, view] : rowViews_[c]) {
        view->removeFromSuperview();
        reusable_[c].push_back(view);
    }
    rowViews_[c].clear();
    setNeedsLayout();
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const {
    // -1 stands for no selection: a column without rows or out of range.
    if (numberOfRowsInComponent(component) == 0) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow_inComponent_animated(int row, int component, bool) {
    const int rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    // A row out of range goes to the nearest end. The delegate is not told, and the animated
    // argument is unused.
    selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0, rows - 1);
    setNeedsLayout();
    setNeedsDisplay();
}

double PickerView::rowHeightForComponent(int component) const {
    auto delegate = delegate_.lock();
    const double h = delegate ? delegate->pickerView_rowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
    // A zero or negative answer falls back to the default, which also keeps the divisions by row
    // height valid.
    return h > 0 ? h : kRowHeight;
}

double PickerView::widestTitleWidth(int component) const {
    auto delegate = delegate_.lock();
    if (!delegate) return 0;
    const gfx::Font font = titleFont();
    double widest = 0;
    // Asks for the title of every row, visible or not, so the cost grows with the row count;
    // componentWidths caches the result.
    for (int row = 0; row < numberOfRowsInComponent(component); ++row)
        if (const auto title =
                delegate->pickerView_titleForRow_forComponent(const_cast<PickerView&>(*this), row, component))
            widest = std::max(widest, gfx::measureText(*title, font).width);
    return widest;
}

std::vector<double> PickerView::componentWidths() const {
    const auto count = static_cast<std::size_t>(numberOfComponents());
    const double inner = std::max(0.0, bounds().size.width - 2 * kSideMargin);
    auto delegate = delegate_.lock();
    std::vector<double> widths(count, 0), natural(count, 0);
    double fixed = 0, wanted = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const int component = static_cast<int>(c);
        const double given =
            delegate ? delegate->pickerView_widthForComponent(const_cast<PickerView&>(*this), component) : 0;
        widths[c] = std::max(0.0, given);
        if (widths[c] > 0) {
            fixed += widths[c];
            continue;
        }
        // This runs for every componentRect call, so the measured width is kept. A changed title
        // counts only after its column is reloaded.
        if (!widestTitles_[c]) widestTitles_[c] = widestTitleWidth(component);
        natural[c] = std::ceil(*widestTitles_[c]) + 2 * kTitleInset;
        wanted += natural[c];
    }
    const std::size_t flexible = static_cast<std::size_t>(std::count(widths.begin(), widths.end(), 0.0));
    // A width of 0 marks a column the delegate did not size. Without such columns the division by
    // flexible below would be by zero.
    if (flexible == 0) return widths;
    const double room = std::max(0.0, inner - fixed);
    // Titles that fit keep their width and share what is left; titles that cannot all fit shrink alike.
    const double spare = (room - wanted) / static_cast<double>(flexible);
    // With 200 of room, natural widths 50 and 90 leave 60 spare and become 80 and 120. Natural
    // widths 150 and 250 do not fit and shrink to 75 and 125. The division by wanted is reached
    // only when wanted exceeds room, so it is not zero.
    for (std::size_t c = 0; c < count; ++c)
        if (widths[c] == 0) widths[c] = spare >= 0 ? natural[c] + spare : room * natural[c] / wanted;
    return widths;
}

gfx::Rect PickerView::componentRect(int component) const {
    if (component < 0 || component >= numberOfComponents()) return {};
    const std::vector<double> widths = componentWidths();
    double x = kSideMargin;
    for (int c = 0; c < component; ++c) x += widths[static_cast<std::size_t>(c)];
    return {x, 0, widths[static_cast<std::size_t>(component)], bounds().size.height};
}

int PickerView::componentAt(gfx::Point point) const {
    for (int c = 0; c < numberOfComponents(); ++c) {
        const gfx::Rect r = componentRect(c);
        // The right edge is excluded, so a point on a shared border belongs to the right-hand
        // column; the side margins belong to none.
        if (point.x >= r.minX() && point.x < r.maxX()) return c;
    }
    return -1;
}

std::shared_ptr<View> PickerView::viewForRow_forComponent(int row, int component) const {
    if (component < 0 || component >= numberOfComponents()) return nullptr;
    const auto& views = rowViews_[static_cast<std::size_t>(component)];
    const auto it = views.find(row);
    return it == views.end() ? nullptr : it->second;
}

void PickerView::spinComponent(int component, int rows) {
    if (numberOfRowsInComponent(component) == 0) return;
    choose(component, selected_[static_cast<std::size_t>(component)] + rows);
}

bool PickerView::scrollWheel(gfx::Point point, gfx::Point delta) {
    const int component = componentAt(point);
    if (component < 0 || numberOfRowsInComponent(component) == 0) return false;
    // Small turns (a touchpad's) add up to whole rows; what is left over counts towards the next.
    wheelRows_ += delta.y / rowHeightForComponent(component);
    // Rounds to the nearest row, so the remainder can be negative: two turns of 0.3 rows make 0.6,
    // which moves one row and carries -0.4.
    const long rows = std::lround(wheelRows_);
    wheelRows_ -= static_cast<double>(rows);
    if (rows != 0) spinComponent(component, static_cast<int>(rows));
    return true;
}

void PickerView::choose(int component, int row) {
    const int rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    row = std::clamp(row, 0, rows - 1);
    // Turning past either end clamps to the row already selected and reports nothing.
    if (row == selected_[static_cast<std::size_t>(component)]) return;
    selected_[static_cast<std::size_t>(component)] = row;
    setNeedsLayout();
    setNeedsDisplay();
    // Told last, so a delegate that asks for the selection gets the new row.
    userDidSelect(row, component);
}

void PickerView::userDidSelect(int row, int component) {
    if (auto delegate = delegate_.lock()) delegate->pickerView_didSelectRow_inComponent(*this, row, component);
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
    touchStart_ = touches.front()->locationInView(this);
    // The column is fixed when the finger goes down; drifting sideways still turns that one.
    trackingComponent_ = componentAt(touchStart_);
    moved_ = false;
}

void PickerView::touchesMoved(const TouchSet& touches, const Event&) {
    const gfx::Point p = touches.front()->locationInView(this);
    // Once set it stays set, so a finger that returns to its start is not taken for a tap.
    if (std::abs(p.y - touchStart_.y) > kTapSlop) moved_ = true;
}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
    const int component = trackingComponent_;
    trackingComponent_ = -1;
    if (component < 0 || numberOfRowsInComponent(component) == 0) return;
    const gfx::Point end = touches.front()->locationInView(this);
    const double rowHeight = rowHeightForComponent(component);
    const int current = selected_[static_cast<std::size_t>(component)];
    // The distance is checked again because the finger may lift without a move event before it.
    if (moved_ || std::abs(end.y - touchStart_.y) > kTapSlop) {
        // Moving the finger up brings later rows into the band.
        const int rows = static_cast<int>(std::lround((touchStart_.y - end.y) / rowHeight));
        // With rows 40 high, a drag from y 150 up to 60 is 2.25 rows and selects two rows further
        // on.
        if (rows != 0) choose(component, current + rows);
        // Also taken when the drag rounds to no rows, so that a short drag does not go on to the
        // tap code.
        return;
    }
    // A tap selects the row under the finger. In a view 200 high with rows 40 high, y 150 lies 50
    // below the middle, 1.25 rows, so the next row is chosen; a tap inside the band gives 0.
    const int offset = static_cast<int>(std::lround((end.y - bounds().size.height / 2) / rowHeight));
    if (offset != 0) choose(component, current + offset);
}

// Without a tracked column a following touchesEnded does nothing.
void PickerView::touchesCancelled(const TouchSet&, const Event&) { trackingComponent_ = -1; }

void PickerView::layoutSubviews() {
    auto delegate = delegate_.lock();
    for (int c = 0; c < numberOfComponents(); ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const gfx::Rect column = componentRect(c);
        const double rowHeight = rowHeightForComponent(c);
        // Rows needed on each side of the selected one to fill the view. Height 200 and row height
        // 40 give 2.5, so 3; with row 5 of 20 selected, rows 2 to 8 are kept.
        const int reach = static_cast<int>(std::ceil(bounds().size.height / 2 / rowHeight));
        const int first = std::max(0, selected_[ci] - reach);
        const int end = std::min(rows_[ci], selected_[ci] + reach + 1);
        // Rows that left the wheel first, so the rows coming in can take their views.
        auto& shown = rowViews_[ci];
        for (auto it = shown.begin(); it != shown.end();) {
            if (it->first >= first && it->first < end) {
                ++it;
                continue;
            }
            it->second->removeFromSuperview();
            reusable_[ci].push_back(it->second);
            it = shown.erase(it);
        }
        for (int row = first; row < end; ++row) {
            std::shared_ptr<View> view;
            // A row already on the wheel keeps its view and is only moved; the delegate is asked
            // just for rows that come in.
            if (auto it = shown.find(row); it != shown.end()) {
                view = it->second;
            } else if (delegate) {
                std::shared_ptr<View> reusing;
                if (!reusable_[ci].empty()) {
                    reusing = reusable_[ci].back();
                    reusable_[ci].pop_back();
                }
                view = delegate->pickerView_viewForRow_forComponent_reusingView(*this, row, c, reusing);
                // No view means that draw paints this row's title instead. The view offered for
                // reuse goes back to the pool for the next row.
                if (!view) {
                    if (reusing) reusable_[ci].push_back(reusing);
                    continue;
                }
                shown.emplace(row, view);
            }
            if (!view) continue;
            // The half row centres the selected row: with the middle at 100 and rows 40 high, it
            // starts at 80 and the next at 120.
            const double y = bounds().size.height / 2 + (row - selected_[ci] - 0.5) * rowHeight;
            view->setFrame({column.origin.x, y, column.size.width, rowHeight});
            // Views from the pool were taken off their superview, so they are added again here.
            if (view->superviewPointer() != this) addSubview(view);
        }
    }
}

void PickerView::draw(gfx::Context& context, const gfx::Rect&) {
    auto delegate = delegate_.lock();
    const double middle = bounds().size.height / 2;
    const gfx::Font font = titleFont();
    for (int c = 0; c < numberOfComponents(); ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const gfx::Rect column = componentRect(c);
        const double rowHeight = rowHeightForComponent(c);
        context.setFillColor(gfx::Color::white());
        context.fillRect(column.insetBy(2, 0));
        const int reach = static_cast<int>(std::ceil(middle / rowHeight));
        // The same range as in layoutSubviews; rows that have a view there are skipped, so no row
        // shows twice.
        for (int row = std::max(0, selected_[ci] - reach); row < std::min(rows_[ci], selected_[ci] + reach + 1); ++row) {
            if (rowViews_[ci].count(row) || !delegate) continue;
            const auto title = delegate->pickerView_titleForRow_forComponent(*this, row, c);
            if (!title) continue;
            const double y = middle + (row - selected_[ci] - 0.5) * rowHeight;
            const gfx::Size size = gfx::measureText(*title, font);
            gfx::drawText(context, *title,
                          gfx::Rect{column.origin.x + kTitleInset, y + (rowHeight - size.height) / 2,
                                    column.size.width - 2 * kTitleInset, size.height},
                          font, gfx::Color::black(), gfx::LineBreakMode::TruncateTail, gfx::TextAlignment::Center);
        }
    }
    if (showsSelectionIndicator) {
        // One band crosses all columns, with the first column's row height. It is filled after the
        // titles, and its low alpha lets them show through.
        const double h = numberOfComponents() ? rowHeightForComponent(0) : kRowHeight;
        context.setFillColor(gfx::Color::rgb(0.5, 0.55, 0.8, 0.35));
        context.fillRect({0, middle - h / 2, bounds().size.width, h});
    }
}

}  // namespace ui
