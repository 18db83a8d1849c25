#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView&, int component) = 0;
};

// How rows look and what a person's choice does. A row shows the delegate's view when it gives one, else its
// title. Every callback defaults to nothing.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::optional<std::string> pickerView_titleForRow_forComponent(PickerView&, int /*row*/, int /*component*/) {
        return std::nullopt;
    }
    // `reusing` is a view this component showed before and no longer shows, or null.
    virtual std::shared_ptr<View> pickerView_viewForRow_forComponent_reusingView(PickerView&, int /*row*/,
                                                                              int /*component*/,
                                                                              std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    // 0: the picker sizes the component to its widest title and shares what is left over equally.
    virtual double pickerView_widthForComponent(PickerView&, int /*component*/) { return 0; }
    // 0: the standard row height.
    virtual double pickerView_rowHeightForComponent(PickerView&, int /*component*/) { return 0; }
    virtual void pickerView_didSelectRow_inComponent(PickerView&, int /*row*/, int /*component*/) {}
};

// Spinning wheels, one per component, each with its selected row in the middle band. A person drags a wheel up or
// down by whole rows, or taps a row above or below the band to bring it there; the delegate then hears of the
// row selected. Selecting from code tells the delegate nothing.
class PickerView : public View {
public:
    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 44;
    static constexpr double kSideMargin = 9;
    // A title is drawn in its column less this on either side.
    static constexpr double kTitleInset = 6;
    static gfx::Font titleFont();

    PickerView();
    explicit PickerView(const gfx::Rect& frame);

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

    int numberOfComponents() const { return static_cast<int>(rows_.size()); }
    int numberOfRowsInComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    void selectRow_inComponent_animated(int row, int component, bool animated);
    bool showsSelectionIndicator = false;
    // The rectangle of a component's column, and of the middle band.
    gfx::Rect componentRect(int component) const;
    double rowHeightForComponent(int component) const;
    // The view shown for a row, when the delegate gives views and the row is on screen.
    std::shared_ptr<View> viewForRow_forComponent(int row, int component) const;

    // What a person does, for tests and the window alike: drag a wheel by whole rows (positive: towards higher
    // rows), or tap at a point.
    void spinComponent(int component, int rows);
    // The wheel over a component spins it by the rows its turn adds up to.
    bool scrollWheel(gfx::Point point, gfx::Point delta) override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void layoutSubviews() override;
    void draw(gfx::Context& context, const gfx::Rect& rect) override;

protected:
    // A person moved a wheel to `row`; the date picker hooks in here.
    virtual void userDidSelect(int row, int component);
    // The width of the component's widest title in titleFont(); by default every row's title is measured.
    virtual double widestTitleWidth(int component) const;

private:
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<int> rows_;      // row counts
    std::vector<int> selected_;  // selected rows
    // Row views on screen and views put aside for reuse, per component.
    std::vector<std::map<int, std::shared_ptr<View>>> rowViews_;
    std::vector<std::vector<std::shared_ptr<View>>> reusable_;
    int trackingComponent_ = -1;
    gfx::Point touchStart_;
    bool moved_ = false;
    double wheelRows_ = 0;
    mutable std::vector<std::optional<double>> widestTitles_;  // per component, measured once per reload

    // Each component's width: a delegate's width, else its widest title with what is left over shared.
    std::vector<double> componentWidths() const;

    void setUp();
    int componentAt(gfx::Point point) const;
    void choose(int component, int row);
};

}  // namespace ui
