#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

// Where a table gets its rows. Every callback has a default (one section, no rows).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView&, int /*section*/) { return 0; }
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) {
        return nullptr;
    }
    virtual std::optional<std::string> tableView_titleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> tableView_titleForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView&, TableViewCellEditingStyle,
                                                                 const IndexPath&) {}
    // The titles of the index along the right edge; none shows no index.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView&) { return {}; }
    virtual int tableView_sectionForSectionIndexTitle_atIndex(TableView&, const std::string&, int index) {
        return index;
    }
};

// What a table tells about selection and asks about geometry. The height callbacks default to the table's own
// heights; willSelect may redirect or refuse (nothing) a selection.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double tableView_heightForRowAtIndexPath(TableView& table, const IndexPath&);
    virtual double tableView_heightForHeaderInSection(TableView& table, int section);
    virtual double tableView_heightForFooterInSection(TableView& table, int section);
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) {
        return "Delete";
    }
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

// Rows in sections, laid out top to bottom with per-row heights, headers and footers. Only the visible rows have
// cells: the data source makes them, and cells that scroll out go to a pool per reuse identifier, from which
// dequeueReusableCellWithIdentifier hands them out again. A tap selects a row; a swipe across a row that may be
// edited offers to delete it.
class TableView : public ScrollView {
public:
    explicit TableView(const gfx::Rect& frame, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight = -1;  // negative: the style's default
    double sectionFooterHeight = -1;
    // The heights used when the delegate gives none.
    double defaultHeaderHeight(int section);
    double defaultFooterHeight(int section);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const gfx::Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    bool allowsSelection = true;
    bool allowsSelectionDuringEditing = false;

    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    gfx::Rect rectForSection(int section);
    gfx::Rect rectForHeaderInSection(int section);
    gfx::Rect rectForFooterInSection(int section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell of a visible row; null otherwise.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // What a swipe across the row does: offers the delete confirmation when the row may be deleted.
    bool showDeleteConfirmationForRow(const IndexPath& indexPath);

    void layoutSubviews() override;
    void cellTouchBegan(TableViewCell& cell);
    void cellTouchEnded(TableViewCell& cell);
    void cellTouchCancelled(TableViewCell& cell);
    // The editing control of a row was tapped: a delete control offers (or takes back) the delete button, an
    // insert control commits the insertion.
    void editingControlTapped(TableViewCell& cell);

private:
    struct Section {
        double top = 0, headerHeight = 0, footerHeight = 0;
        std::vector<double> rowTops, rowHeights;
        double height() const;
    };
    class IndexBar;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_ = gfx::Color::rgb255(224, 224, 224);
    std::shared_ptr<View> backgroundView_, tableHeaderView_, tableFooterView_;
    std::vector<Section> sections_;
    bool geometryValid_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<int, std::shared_ptr<View>> headers_, footers_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    bool editing_ = false;
    int updateDepth_ = 0;
    std::shared_ptr<IndexBar> indexBar_;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;

    void computeGeometry();
    void ensureGeometry();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void dropVisibleCells();
    std::shared_ptr<View> makeSectionView(int section, bool header);
    void tile();
    void handleSwipe(GestureRecognizer& recognizer);
    void select(const IndexPath& indexPath);
    TableViewCellEditingStyle editingStyleForRow(const IndexPath& indexPath);
};

}  // namespace ui
