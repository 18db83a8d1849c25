/*
 * Shows rows grouped in sections inside a scroll view, creating cells only for rows that intersect
 * the visible bounds. Setters and reloads mark the cached geometry stale and ask for layout;
 * layoutSubviews then runs tile, which recomputes geometry if needed, sends cells that left the
 * screen to the reuse pool and asks the data source for the missing ones. Cells on screen are kept
 * in visible_ by index path, where touch, selection and editing code looks them up. Selection and
 * editing state belong to the table, so a row that scrolls away gets them back when it is tiled
 * again.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "graphics/Context.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Both title heights serve footers as well as headers; see defaultFooterHeight.
constexpr double kPlainTitleHeaderHeight = 22;
constexpr double kGroupedTitleHeaderHeight = 46;
// Space above and below a grouped section that has no title there.
constexpr double kGroupedGap = 10;
constexpr double kIndexBarWidth = 30;
}  // namespace

// ----- delegate defaults -----

double TableViewDelegate::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath&) {
    // A delegate that leaves the height methods alone hands the question back to the table, so
    // computeGeometry gets the same numbers as with no delegate.
    return table.rowHeight();
}
double TableViewDelegate::tableView_heightForHeaderInSection(TableView& table, int section) {
    return table.defaultHeaderHeight(section);
}
double TableViewDelegate::tableView_heightForFooterInSection(TableView& table, int section) {
    return table.defaultFooterHeight(section);
}

// ----- the section index along the right edge -----

class TableView::IndexBar : public View {
public:
    // Refilled by computeGeometry; tile shows the bar only while this list has entries.
    std::vector<std::string> titles;
    // Receives a position in titles, not a section number. The table translates it through the
    // data source.
    std::function<void(int)> onTitle;

    void draw(gfx::Context& context, const gfx::Rect&) override {
        if (titles.empty()) return;
        const gfx::Font font = gfx::Font::boldSystemFontOfSize(11);
        const double step = bounds().height() / static_cast<double>(titles.size());
        for (std::size_t i = 0; i < titles.size(); ++i)
            gfx::drawText(context, titles[i], gfx::Rect(0, step * static_cast<double>(i), bounds().width(), step),
                          font, gfx::Color::rgb255(82, 102, 145), gfx::LineBreakMode::Clip, gfx::TextAlignment::Center);
    }
    // A press and each later move report a title, so sliding a finger along the bar keeps jumping
    // through the sections.
    void touchesBegan(const TouchSet& touches, const Event&) override { pick(*touches.front()); }
    void touchesMoved(const TouchSet& touches, const Event&) override { pick(*touches.front()); }
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

private:
    void pick(const Touch& touch) {
        if (titles.empty() || !onTitle) return;
        const double y = touch.locationInView(this).y;
        // Divides the bar into equal slots: at height 260 with 26 titles a slot is 10 high, so y =
        // 57 gives 5. The clamp covers drags that leave the bar, where y = -15 gives 0 and y = 300
        // gives 25.
        const int i = std::clamp(static_cast<int>(y / (bounds().height() / static_cast<double>(titles.size()))), 0,
                                 static_cast<int>(titles.size()) - 1);
        onTitle(i);
    }
};

// ----- set-up -----

double TableView::Section::height() const {
    // Covers header, rows and footer. The rows are summed again on each call, so the cost grows
    // with the length of the section.
    double h = headerHeight + footerHeight;
    for (double r : rowHeights) h += r;
    return h;
}

TableView::TableView(const gfx::Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? gfx::Color::rgb255(214, 217, 224) : gfx::Color::white());
    alwaysBounceVertical = true;
    indexBar_ = std::make_shared<IndexBar>();
    indexBar_->setBackgroundColor(gfx::Color::clear());
    // Both callbacks set up here capture this, which is why the destructor removes them.
    indexBar_->onTitle = [this](int i) {
        auto ds = dataSource();
        if (!ds) return;
        const int section = ds->tableView_sectionForSectionIndexTitle_atIndex(*this, indexBar_->titles[i], i);
        // The data source may answer with a section that does not exist; such an answer is
        // ignored.
        if (section >= 0 && section < numberOfSections()) {
            gfx::Rect r = rectForSection(section);
            // A section near the end cannot reach the top of the view. If it starts at 900 and the
            // largest offset is 600, the table stops at 600.
            setContentOffset({contentOffset().x, std::min(r.y(), maximumOffset().y)});
        }
    };
    swipe_ = std::make_shared<SwipeGestureRecognizer>();
    swipe_->direction = SwipeLeft | SwipeRight;
    swipe_->addTarget([this](GestureRecognizer& r) { handleSwipe(r); });
    addGestureRecognizer(swipe_);
}

TableView::~TableView() {
    // The bar and the recognizer are shared objects, so either could outlive the table and call
    // into it.
    indexBar_->onTitle = nullptr;
    swipe_->removeAllTargets();
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Cells from the previous source go back to the pool, and the selection is cleared, since its
    // index path may mean another row now.
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll delegate, so it has to be passed on to the base
    // class.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    // Heights come from the delegate, so a new one makes the cached positions stale. Cells on
    // screen are kept and get new frames in the next pass.
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Updates the cells on screen; those created or reused later take the style from the table in
    // tile.
    for (auto& [ip, cell] : visible_) cell->separatorStyle_ = style, cell->setNeedsDisplay();
}

void TableView::setSeparatorColor(const gfx::Color& color) {
    separatorColor_ = color;
    for (auto& [ip, cell] : visible_) cell->separatorColor_ = color, cell->setNeedsDisplay();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the other subviews. tile relies on this and inserts cells at index 1
    // while a background view exists.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The height of this view is where the first section starts, so all section positions depend
    // on it.
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    geometryValid_ = false;
    setNeedsLayout();
}

double TableView::defaultHeaderHeight(int section) {
    auto ds = dataSource();
    const bool titled = ds && ds->tableView_titleForHeaderInSection(*this, section).has_value();
    // A negative sectionHeaderHeight means not set, and the built-in heights below apply. Zero
    // counts as set. A plain section without a title gets no header even when a height is set.
    if (sectionHeaderHeight >= 0) return titled || style_ == TableViewStyle::Grouped ? sectionHeaderHeight : 0;
    if (titled) return style_ == TableViewStyle::Plain ? kPlainTitleHeaderHeight : kGroupedTitleHeaderHeight;
    return style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
}

double TableView::defaultFooterHeight(int section) {
    auto ds = dataSource();
    const bool titled = ds && ds->tableView_titleForFooterInSection(*this, section).has_value();
    // Follows the same rules as the header: with sectionFooterHeight at 30, an untitled footer is
    // 30 high in a grouped table and 0 in a plain one.
    if (sectionFooterHeight >= 0) return titled || style_ == TableViewStyle::Grouped ? sectionFooterHeight : 0;
    if (titled) return style_ == TableViewStyle::Plain ? kPlainTitleHeaderHeight : kGroupedTitleHeaderHeight;
    return style_ == TableViewStyle::Grouped ? kGroupedGap : 0;
}

// ----- geometry -----

void TableView::computeGeometry() {
    // Walks down the table once with y as the running position. In a plain table with a 50 high
    // header view, a titled section of three 44 high rows has its top at 50, its rows at 72, 116
    // and 160, and the next section starts at 204.
    sections_.clear();
    auto ds = dataSource();
    auto d = tableDelegate();
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    // A negative count from the data source is treated as zero, here and for rows.
    const int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.top = y;
        sec.headerHeight = d ? d->tableView_heightForHeaderInSection(*this, s) : defaultHeaderHeight(s);
        const int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, s));
        double ry = y + sec.headerHeight;
        for (int r = 0; r < rows; ++r) {
            const double h = d ? d->tableView_heightForRowAtIndexPath(*this, {s, r}) : rowHeight_;
            sec.rowTops.push_back(ry);
            sec.rowHeights.push_back(h);
            ry += h;
        }
        sec.footerHeight = d ? d->tableView_heightForFooterInSection(*this, s) : defaultFooterHeight(s);
        y = ry + sec.footerHeight;
        sections_.push_back(std::move(sec));
    }
    // The footer view adds to the content height but belongs to no section; tile places it after
    // the last one.
    if (tableFooterView_) y += tableFooterView_->frame().height();
    // Set before setContentSize, so that a geometry query reached from there does not start a
    // second pass.
    geometryValid_ = true;
    const gfx::Size size{bounds().width(), y};
    if (contentSize() != size) setContentSize(size);
    // Fetched along with the geometry, so new index titles show up after a reload and not by
    // layout alone.
    indexBar_->titles = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
}

void TableView::ensureGeometry() {
    // The queries below go through here, so they are correct right after a reload, before any
    // layout has run. The first one may therefore call the data source and delegate for the whole
    // table.
    if (!geometryValid_) computeGeometry();
}

int TableView::numberOfSections() {
    ensureGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[section].rowHeights.size());
}

gfx::Rect TableView::rectForSection(int section) {
    ensureGeometry();
    // An unknown section yields an empty rect, not an error.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    return gfx::Rect(0, sections_[section].top, bounds().width(), sections_[section].height());
}

gfx::Rect TableView::rectForHeaderInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    return gfx::Rect(0, sections_[section].top, bounds().width(), sections_[section].headerHeight);
}

gfx::Rect TableView::rectForFooterInSection(int section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[section];
    // Measured back from the end of the section, so the footer needs no stored position of its
    // own.
    return gfx::Rect(0, s.top + s.height() - s.footerHeight, bounds().width(), s.footerHeight);
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[ip.section];
    if (ip.row < 0 || ip.row >= static_cast<int>(s.rowHeights.size())) return {};
    // Grouped rows are inset on both sides: at a width of 320 a row starts at x = 9 and is 302
    // wide. Headers and footers keep the full width.
    const double inset = style_ == TableViewStyle::Grouped ? 9 : 0;
    return gfx::Rect(inset, s.rowTops[ip.row], bounds().width() - 2 * inset, s.rowHeights[ip.row]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point p) {
    ensureGeometry();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        // Only y is compared, so a point in the side margin of a grouped row still hits it. The
        // lower edge is exclusive, which gives a point on a shared border to the lower row.
        // Headers, footers and zero-height rows never match.
        for (int r = 0; r < static_cast<int>(sec.rowHeights.size()); ++r)
            if (p.y >= sec.rowTops[r] && p.y < sec.rowTops[r] + sec.rowHeights[r]) return IndexPath{s, r};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Compares by identity among the cells on screen; a cell that has gone back to the pool has no
    // index path.
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// ----- cells -----

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    // Null means that the pool has nothing to offer and the data source has to create a cell.
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    // Runs when the cell is taken out, not when it is put in, so a pooled cell still carries the
    // state of its old row.
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // A cell without an identifier could not be asked for again, so it is not pooled and the table
    // lets go of it.
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::dropVisibleCells() {
    // enqueue leaves visible_ untouched, which makes it fine to call inside this loop; the map is
    // emptied afterwards.
    for (auto& [ip, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto& [s, v] : headers_) v->removeFromSuperview();
    for (auto& [s, v] : footers_) v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
}

std::shared_ptr<View> TableView::makeSectionView(int section, bool header) {
    auto d = tableDelegate();
    if (d) {
        auto view = header ? d->tableView_viewForHeaderInSection(*this, section)
                           : d->tableView_viewForFooterInSection(*this, section);
        // A view from the delegate wins over a title. If neither exists the result is null, and
        // tile shows nothing there although the height stays reserved.
        if (view) return view;
    }
    auto ds = dataSource();
    if (!ds) return nullptr;
    auto title = header ? ds->tableView_titleForHeaderInSection(*this, section)
                        : ds->tableView_titleForFooterInSection(*this, section);
    if (!title) return nullptr;
    auto label = std::make_shared<Label>();
    label->setText(*title);
    if (style_ == TableViewStyle::Plain) {
        label->setFont(gfx::Font::boldSystemFontOfSize(17));
        label->setTextColor(gfx::Color::white());
        label->setBackgroundColor(gfx::Color::rgb255(152, 165, 178, 0.9));
    } else {
        label->setFont(gfx::Font::boldSystemFontOfSize(header ? 17 : 15));
        label->setTextColor(gfx::Color::rgb255(76, 86, 108));
        label->setBackgroundColor(gfx::Color::clear());
    }
    return label;
}

void TableView::tile() {
    ensureGeometry();
    const gfx::Rect visibleRect = bounds();
    // Left alone while the user drags or the scroll is slowing down, because the offset may then
    // be past the end on purpose.
    if (!isDragging() && !isDecelerating()) {
        // Rows removed: the content may now end above the offset.
        const gfx::Point clamped{std::clamp(contentOffset().x, minimumOffset().x, maximumOffset().x),
                                 std::clamp(contentOffset().y, minimumOffset().y, maximumOffset().y)};
        if (clamped != contentOffset() && contentOffset().y > maximumOffset().y) setContentOffset(clamped);
    }
    // bounds() moves with the scroll offset, so this keeps the background still behind the moving
    // rows.
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (tableHeaderView_)
        tableHeaderView_->setFrame(gfx::Rect(0, 0, bounds().width(), tableHeaderView_->frame().height()));

    // Collected first and compared with visible_ afterwards, so cells that leave are pooled before
    // new ones are requested and can be reused in the same pass.
    std::map<IndexPath, gfx::Rect> needed;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        // Skips whole sections off screen, so their rows are not examined one by one.
        if (sec.top > visibleRect.maxY() || sec.top + sec.height() < visibleRect.minY()) continue;
        for (int r = 0; r < static_cast<int>(sec.rowHeights.size()); ++r) {
            const gfx::Rect rect = rectForRowAtIndexPath({s, r});
            // Strict comparisons leave out rows that merely touch the edge of the visible area,
            // and rows of zero height get no cell.
            if (rect.maxY() > visibleRect.minY() && rect.minY() < visibleRect.maxY() && rect.height() > 0)
                needed[{s, r}] = rect;
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (needed.count(it->first)) {
            ++it;
            continue;
        }
        enqueue(it->second);
        it = visible_.erase(it);
    }
    auto ds = dataSource();
    auto d = tableDelegate();
    for (const auto& [ip, rect] : needed) {
        // Creates an empty entry for a row that has just come on screen; the test below tells such
        // a row from one that keeps its cell.
        auto& cell = visible_[ip];
        if (!cell) {
            if (ds) cell = ds->tableView_cellForRowAtIndexPath(*this, ip);
            // A data source that gives no cell gets an empty row rather than a hole.
            if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
            // A reused cell still has the look and state of another row, so all of it is set again
            // from the table before the cell is shown.
            cell->separatorStyle_ = separatorStyle_;
            cell->separatorColor_ = separatorColor_;
            cell->setFrame(rect);
            cell->setSelected(selected_ == ip, false);
            cell->setEditingStyle(editingStyleForRow(ip));
            if (cell->isEditing() != editing_) cell->setEditing(editing_, false);
            // Cells go in near the bottom of the subview order, above a background view if there
            // is one, so headers and the index bar stay on top of them.
            insertSubview(cell, backgroundView_ ? 1 : 0);
            if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, ip);
        } else {
            cell->setFrame(rect);
        }
    }

    // Headers float at the top of their section while it scrolls by (plain style).
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        for (int header = 0; header < 2; ++header) {
            const bool isHeader = header == 0;
            auto& cache = isHeader ? headers_ : footers_;
            const double h = isHeader ? sec.headerHeight : sec.footerHeight;
            gfx::Rect rect = isHeader ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (isHeader && style_ == TableViewStyle::Plain) {
                // The content inset is added so that a floating header stops below whatever covers
                // the top of the table.
                const double top = visibleRect.minY() + contentInset().top;
                const double sectionEnd = sec.top + sec.height() - h;
                // Keeps the header inside its section. With a section from 100 to 254 and a 22
                // high header, a visible top of 150 puts it at 150, while 240 puts it at 232,
                // where the section's end pushes it up. The inner max keeps the upper limit from
                // falling below the lower one, which std::clamp requires.
                rect.origin.y = std::clamp(top, sec.top, std::max(sec.top, sectionEnd));
            }
            const bool show = h > 0 && rect.maxY() > visibleRect.minY() && rect.minY() < visibleRect.maxY();
            auto it = cache.find(s);
            if (!show) {
                if (it != cache.end()) it->second->removeFromSuperview(), cache.erase(it);
                continue;
            }
            if (it == cache.end()) {
                auto view = makeSectionView(s, isHeader);
                // Nothing is cached in this case, so the delegate and data source are asked again
                // on the next pass.
                if (!view) continue;
                it = cache.emplace(s, view).first;
            }
            it->second->setFrame(rect);
            addSubview(it->second);
        }
    }
    if (tableFooterView_) {
        // Without sections the footer view follows the header view directly.
        const double y = sections_.empty() ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0)
                                           : sections_.back().top + sections_.back().height();
        tableFooterView_->setFrame(gfx::Rect(0, y, bounds().width(), tableFooterView_->frame().height()));
    }
    if (!indexBar_->titles.empty()) {
        // Placed relative to the visible area, so the bar stays at the right edge while the rows
        // scroll beneath it.
        indexBar_->setFrame(gfx::Rect(visibleRect.maxX() - kIndexBarWidth, visibleRect.minY() + 7, kIndexBarWidth,
                                      visibleRect.height() - 14));
        addSubview(indexBar_);
    } else if (indexBar_->superviewPointer()) {
        indexBar_->removeFromSuperview();
    }
}

void TableView::layoutSubviews() {
    // The base class goes first, then the rows are placed for the resulting bounds.
    ScrollView::layoutSubviews();
    tile();
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    // Pending layout is carried out first, so the answer matches the current data. A row that is
    // off screen gives null, even if it exists.
    if (needsLayout() || !geometryValid_) layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    if (needsLayout() || !geometryValid_) layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    if (needsLayout() || !geometryValid_) layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    // Unlike the cell queries this does not lay out first; it reports what the last pass cached.
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

// ----- changes -----

void TableView::reloadData() {
    // Cells are returned before the geometry is marked stale, and the next layout asks for them
    // again. The selection and any touch in progress are forgotten, because index paths may refer
    // to other rows now.
    dropVisibleCells();
    selected_.reset();
    touched_.reset();
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    for (const auto& ip : rows) {
        auto it = visible_.find(ip);
        // A row off screen has no cell to replace, but its height is still measured again below.
        if (it == visible_.end()) continue;
        enqueue(it->second);
        visible_.erase(it);
    }
    // The selection is kept here, unlike in reloadData, so a reloaded row that was selected comes
    // back selected.
    geometryValid_ = false;
    setNeedsLayout();
    // Inside beginUpdates and endUpdates the layout waits for the outermost endUpdates.
    if (updateDepth_ == 0) layoutIfNeeded();
}

// This and the four methods below reload the whole table and ignore both the positions and the
// animation, so the selection is lost as well.
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }
void TableView::beginUpdates() { ++updateDepth_; }
void TableView::endUpdates() {
    // Calls nest, and the layout runs when the last one closes. An endUpdates without a matching
    // beginUpdates is ignored.
    if (updateDepth_ > 0 && --updateDepth_ == 0) layoutIfNeeded();
}

// ----- selection -----

void TableView::select(const IndexPath& indexPath) {
    auto d = tableDelegate();
    std::optional<IndexPath> target = indexPath;
    // The delegate may name another row to select, or return nothing to refuse.
    if (d) target = d->tableView_willSelectRowAtIndexPath(*this, indexPath);
    if (!target) return;
    if (selected_ && *selected_ != *target) {
        // Copied, because deselectRowAtIndexPath clears selected_ and the delegate still has to be
        // told which row it was.
        const IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, old);
    }
    selected_ = target;
    if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true, false);
    // Also sent when the tapped row was already selected, since the check above skips only the
    // deselection.
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    if (selected_ && (!indexPath || *selected_ != *indexPath)) deselectRowAtIndexPath(*selected_, false);
    if (!indexPath) return;
    // Selecting from code does not notify the delegate; only a tap, through select, does that. The
    // state is set before the cell is looked up, so a row that is off screen is shown as selected
    // once it scrolls in.
    selected_ = indexPath;
    if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // Clears the selection only if it is this row; a cell on screen is unmarked either way.
    if (selected_ == indexPath) selected_.reset();
    if (auto it = visible_.find(indexPath); it != visible_.end()) it->second->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    const gfx::Rect r = rectForRowAtIndexPath(indexPath);
    // Covers an index path that does not exist, for which rectForRowAtIndexPath returns an empty
    // rect.
    if (r.isEmpty()) return;
    double y = contentOffset().y;
    const double h = bounds().height();
    switch (position) {
        case TableViewScrollPosition::Top: y = r.minY(); break;
        case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
        case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
        case TableViewScrollPosition::None:
            // Moves as little as possible. With offset 100 and height 400, a row from 480 to 524
            // reaches past 500, so the offset becomes 124; a row that is fully in view does not
            // move the table.
            if (r.minY() < y) y = r.minY();
            else if (r.maxY() > y + h) y = r.maxY() - h;
            break;
    }
    // Keeps the first and last rows from being scrolled past the ends, for example when Middle is
    // asked for row 0.
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::cellTouchBegan(TableViewCell& cell) {
    // With touched_ empty, the end of this touch selects nothing, which is what the early returns
    // below rely on.
    touched_.reset();
    // A tap while a delete button shows only puts the button away.
    for (auto& [ip, c] : visible_)
        if (c->isShowingDeleteConfirmation()) {
            c->hideDeleteConfirmation();
            return;
        }
    if (!allowsSelection || (editing_ && !allowsSelectionDuringEditing)) return;
    touched_ = indexPathForCell(cell);
    if (touched_) cell.setHighlighted(true, false);
}

void TableView::cellTouchEnded(TableViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    // The row must be the one where the touch began. If a reload came in between, touched_ is
    // empty and no row is selected.
    const bool mine = touched_ && ip == touched_;
    touched_.reset();
    cell.setHighlighted(false, false);
    if (mine) select(*ip);
}

void TableView::cellTouchCancelled(TableViewCell& cell) {
    touched_.reset();
    cell.setHighlighted(false, false);
}

// ----- editing -----

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [ip, cell] : visible_) {
        // The style is set before the editing state, in the same order as for new cells in tile.
        // Rows off screen pick up editing_ when they are tiled.
        cell->setEditingStyle(editingStyleForRow(ip));
        cell->setEditing(editing, animated);
    }
}

TableViewCellEditingStyle TableView::editingStyleForRow(const IndexPath& ip) {
    auto ds = dataSource();
    // The data source decides first whether a row can be edited at all; the delegate only chooses
    // how. Without a delegate, an editable row can be deleted.
    if (!ds || !ds->tableView_canEditRowAtIndexPath(*this, ip)) return TableViewCellEditingStyle::None;
    auto d = tableDelegate();
    return d ? d->tableView_editingStyleForRowAtIndexPath(*this, ip) : TableViewCellEditingStyle::Delete;
}

void TableView::editingControlTapped(TableViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip) return;
    // An insert is committed at once, while a delete first needs the confirmation button.
    if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
        if (auto ds = dataSource())
            ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::Insert, *ip);
        return;
    }
    // Read before the loop hides all the buttons. Otherwise a second tap on the same control would
    // open the button again instead of closing it.
    const bool wasShowing = cell.isShowingDeleteConfirmation();
    // One delete button at a time.
    for (auto& [other, c] : visible_) c->hideDeleteConfirmation();
    if (!wasShowing) showDeleteConfirmationForRow(*ip);
}

bool TableView::showDeleteConfirmationForRow(const IndexPath& ip) {
    // Checked for swipes too, so a row that may not be deleted does not show the button.
    if (editingStyleForRow(ip) != TableViewCellEditingStyle::Delete) return false;
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) return false;
    auto d = tableDelegate();
    const std::string title = d ? d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "Delete";
    // The cell keeps this callback, so it holds the table weakly to avoid an ownership cycle and
    // does nothing if the table is gone.
    std::weak_ptr<Responder> weak = weak_from_this();
    cell->showDeleteConfirmation(title, [weak, ip] {
        auto self = std::static_pointer_cast<TableView>(weak.lock());
        if (!self) return;
        // The button is put away before the commit, because the data source may delete the row
        // there and the cell would then no longer be found.
        if (auto cell = self->cellForRowAtIndexPath(ip)) cell->hideDeleteConfirmation();
        if (auto ds = self->dataSource())
            ds->tableView_commitEditingStyle_forRowAtIndexPath(*self, TableViewCellEditingStyle::Delete, ip);
    });
    return true;
}

void TableView::handleSwipe(GestureRecognizer& recognizer) {
    // Acts once, when the swipe has been recognized. The place is taken in table coordinates,
    // which include the scroll offset, as indexPathForRowAtPoint expects.
    if (recognizer.state() != GestureState::Ended) return;
    if (auto ip = indexPathForRowAtPoint(recognizer.locationInView(this))) showDeleteConfirmationForRow(*ip);
}

}  // namespace ui
