/*
 * Builds, lays out and paints one table row. Setters store state and request layout or drawing;
 * layoutSubviews then derives every frame from that state, starting with the strip accessoryWidth
 * reserves on the right and the indent for the editing control on the left. Built-in accessory
 * marks and the separator have no views: draw paints them from the same measures. The row decides
 * nothing about selection or deletion itself. Touches and taps on the editing control go to the
 * enclosing table, which is looked up through the superview at that moment.
 */
#include "ui/TableViewCell.h"

#include "graphics/Context.h"
#include "ui/TableView.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kAccessorySize = 20;
constexpr double kMargin = 10;
// With the margin, a delete button takes 64 + 10 = 74 points from the content.
constexpr double kDeleteButtonWidth = 64;
constexpr double kEditingControlSize = 22;
// The control spans x 10 to 32, so content starting at 38 leaves a gap of 6 points after it.
constexpr double kEditingIndent = 38;
}  // namespace

// The round control at the left of a row being edited: a red minus that turns upright while the row offers its
// delete button, or a green plus.
class TableViewCell::EditingControl : public Control {
public:
    explicit EditingControl(TableViewCell& cell) : Control(gfx::Rect(0, 0, kEditingControlSize, kEditingControlSize)), cell_(cell) {
        // The disc leaves the corners of its square unpainted, so the view must not claim to cover
        // what is behind it.
        setOpaque(false);
    }

    void draw(gfx::Context& context, const gfx::Rect&) override {
        const gfx::Rect b = bounds().insetBy(1, 1);
        const bool insert = cell_.editingStyle_ == TableViewCellEditingStyle::Insert;
        context.setFillColor(insert ? gfx::Color::rgb255(45, 170, 60) : gfx::Color::rgb255(204, 30, 30));
        context.fillEllipse(b);
        context.setFillColor(gfx::Color::white());
        // The 22 point control inset by 1 gives a disc 20 wide, so the bars are 11 long and 3
        // thick.
        const double bar = b.width() * 0.55, thick = 3;
        const gfx::Rect across(b.midX() - bar / 2, b.midY() - thick / 2, bar, thick);
        const gfx::Rect upright(b.midX() - thick / 2, b.midY() - bar / 2, thick, bar);
        if (insert) {
            context.fillRect(across);
            context.fillRect(upright);
        } else {
            // This reads the cell's live state, so whoever adds or removes the delete button must
            // also ask this control to redraw.
            context.fillRect(cell_.isShowingDeleteConfirmation() ? upright : across);
        }
    }

private:
    TableViewCell& cell_;  // the cell owns this control
};

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(gfx::Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color::white());
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(contentView_);
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    textLabel_ = std::make_shared<Label>();
    // A clear label paints no box of its own over what lies behind the text.
    textLabel_->setBackgroundColor(gfx::Color::clear());
    contentView_->addSubview(textLabel_);
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_->setFont(gfx::Font::boldSystemFontOfSize(20)); break;
        case TableViewCellStyle::Subtitle: textLabel_->setFont(gfx::Font::boldSystemFontOfSize(18)); break;
        case TableViewCellStyle::Value1: textLabel_->setFont(gfx::Font::boldSystemFontOfSize(17)); break;
        // The right-aligned caption ends next to the detail text, across the narrow gap that
        // layoutSubviews leaves between the two columns.
        case TableViewCellStyle::Value2:
            textLabel_->setFont(gfx::Font::boldSystemFontOfSize(12));
            textLabel_->setTextColor(gfx::Color::rgb255(82, 102, 145));
            textLabel_->setTextAlignment(gfx::TextAlignment::Right);
            break;
    }
    // layoutSubviews uses the detail label without a null check in every style but Default, so a
    // new style must either create one here or avoid it there.
    if (style_ != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setBackgroundColor(gfx::Color::clear());
        switch (style_) {
            case TableViewCellStyle::Subtitle:
                detailTextLabel_->setFont(gfx::Font::systemFontOfSize(14));
                detailTextLabel_->setTextColor(gfx::Color::gray());
                break;
            case TableViewCellStyle::Value1:
                detailTextLabel_->setFont(gfx::Font::systemFontOfSize(17));
                detailTextLabel_->setTextColor(gfx::Color::rgb255(56, 84, 135));
                detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
                break;
            default: detailTextLabel_->setFont(gfx::Font::boldSystemFontOfSize(15)); break;
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

TableViewCell::~TableViewCell() = default;

// Null while the cell has no superview or sits directly in something other than a table; callers
// check for that and then do nothing.
TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superviewPointer()); }

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view goes first, so passing null simply clears the accessory and setting the same
    // view again just re-adds it.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it under everything, including a selection background already in place, which
    // thereby moves up to index 1, the position updateSelectionLook also uses.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Passing null while the row is lit does not leave it bare: updateSelectionLook makes the default
// coloured view in its place.
void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionLook();
}

// The animation flag is ignored here and in setHighlighted and setEditing; the change applies at
// once.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

// Derives the whole look from selected_, highlighted_ and selectionStyle, so a selected row stays
// lit when its highlight ends. selectionStyle is a plain field: a new value takes effect only when
// this next runs.
void TableViewCell::updateSelectionLook() {
    const bool on = (selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None;
    if (on && !selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>();
        selectedBackgroundView_->setBackgroundColor(selectionStyle == TableViewCellSelectionStyle::Gray
                                                        ? gfx::Color::white(0.75)
                                                        : gfx::Color::rgb255(5, 140, 245));
    }
    if (selectedBackgroundView_) {
        // The superview check keeps the view from being inserted twice. Index 1 places it over the
        // background view but still under the content.
        if (on && !selectedBackgroundView_->superviewPointer())
            insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
        else if (!on && selectedBackgroundView_->superviewPointer())
            selectedBackgroundView_->removeFromSuperview();
        // Set here as well as in layoutSubviews, so the highlight fits the row without waiting for
        // a layout pass.
        selectedBackgroundView_->setFrame(bounds());
    }
    textLabel_->setHighlighted(on);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(on);
    imageView_->setHighlighted(on);
    setNeedsDisplay();
}

// Leaving editing mode takes back an offered delete button; entering it leaves one alone. editing_
// has to be stored first because updateEditingControl reads it.
void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    if (!editing) hideDeleteConfirmation();
    updateEditingControl();
    setNeedsLayout();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    editingStyle_ = style;
    updateEditingControl();
}

// Keeps one rule: the control exists exactly while the row is editing and its style is not None.
// Both setters call this, so they may come in either order.
void TableViewCell::updateEditingControl() {
    const bool shown = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
    if (shown && !editingControl_) {
        editingControl_ = std::make_shared<EditingControl>(*this);
        // The closure holds a bare pointer because the cell owns the control; a shared pointer to
        // the cell would make it keep itself alive.
        editingControl_->addTarget(
            [this](Control&) {
                if (auto* table = tableView()) table->editingControlTapped(*this);
            },
            ControlEventTouchUpInside);
        addSubview(editingControl_);
    } else if (!shown && editingControl_) {
        editingControl_->removeFromSuperview();
        editingControl_.reset();
    }
    // A control that stays may have changed between minus and plus.
    if (editingControl_) editingControl_->setNeedsDisplay();
    setNeedsLayout();
}

// Clears the fields directly, so overrides of setSelected and setHighlighted do not run. Text,
// image, accessory and editing state stay as they were, and whoever refills the cell must set
// them.
void TableViewCell::prepareForReuse() {
    hideDeleteConfirmation();
    selected_ = highlighted_ = false;
    updateSelectionLook();
}

// Replaces any button already offered, so a row has one at most. onConfirm must not be empty,
// since calling an empty std::function throws.
void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onConfirm) {
    hideDeleteConfirmation();
    deleteButton_ = std::make_shared<Button>();
    deleteButton_->setTitle(title);
    deleteButton_->setBackgroundColor(gfx::Color::rgb255(204, 30, 30));
    deleteButton_->layer().setCornerRadius(5);
    deleteButton_->addTarget([confirm = std::move(onConfirm)](Control&) { confirm(); }, ControlEventTouchUpInside);
    addSubview(deleteButton_);
    if (editingControl_) editingControl_->setNeedsDisplay();
    setNeedsLayout();
}

void TableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    if (editingControl_) editingControl_->setNeedsDisplay();
    setNeedsLayout();
}

// The first match wins: a delete button takes 74 points, a custom view its width plus 10, a
// built-in mark 30. The order must match the conditions in draw and layoutSubviews, or the content
// would overlap what is shown.
double TableViewCell::accessoryWidth() const {
    if (deleteButton_) return kDeleteButtonWidth + kMargin;
    if (accessoryView_) return accessoryView_->frame().width() + kMargin;
    if (accessoryType_ != TableViewCellAccessoryType::None) return kAccessorySize + kMargin;
    return 0;
}

void TableViewCell::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double accessory = accessoryWidth();
    const double indent = editingControl_ ? kEditingIndent : 0;
    // In a 320 point row with a checkmark while editing, the content starts at 38 and is 320 - 30
    // - 38 = 252 wide.
    contentView_->setFrame(gfx::Rect(indent, 0, b.width() - accessory - indent, b.height()));
    if (editingControl_)
        editingControl_->setFrame(gfx::Rect(kMargin, b.midY() - kEditingControlSize / 2, kEditingControlSize,
                                            kEditingControlSize));
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (deleteButton_)
        deleteButton_->setFrame(gfx::Rect(b.maxX() - kDeleteButtonWidth - kMargin, b.midY() - 15, kDeleteButtonWidth, 30));
    if (accessoryView_) {
        const gfx::Size s = accessoryView_->frame().size;
        accessoryView_->setFrame(gfx::Rect(b.maxX() - s.width - kMargin, b.midY() - s.height / 2, s.width, s.height));
        // Hidden rather than removed, so it returns by itself: hideDeleteConfirmation requests the
        // layout that shows it again.
        accessoryView_->setHidden(deleteButton_ != nullptr);
    }

    // From here on, frames are in the content view's coordinates, so the editing indent and the
    // accessory strip are already accounted for.
    const gfx::Rect c = contentView_->bounds();
    double x = kMargin + indentationLevel * indentationWidth;
    if (auto image = imageView_->image()) {
        const gfx::Size s = image->size();
        // Without indentation the image starts 1 point from the edge. One 30 wide ends at 31, and
        // the text then begins at 41.
        imageView_->setFrame(gfx::Rect(x - kMargin + 1, c.midY() - s.height / 2, s.width, s.height));
        x = imageView_->frame().maxX() + kMargin;
    } else {
        imageView_->setFrame(gfx::Rect());
    }
    // Clamped because a large image or deep indentation can use up the whole width.
    const double width = std::max(0.0, c.width() - x - kMargin);
    const double lineText = textLabel_->font().lineHeight();
    switch (style_) {
        case TableViewCellStyle::Default: textLabel_->setFrame(gfx::Rect(x, 0, width, c.height())); break;
        case TableViewCellStyle::Subtitle: {
            const double lineDetail = detailTextLabel_->font().lineHeight();
            // Centres the two lines as one block: line heights of 22 and 18 in a 44 point row give
            // a top of 2 and put the detail at 24.
            const double top = c.midY() - (lineText + lineDetail) / 2;
            textLabel_->setFrame(gfx::Rect(x, top, width, lineText));
            detailTextLabel_->setFrame(gfx::Rect(x, top + lineText, width, lineDetail));
            break;
        }
        // Equal halves: in a plain 320 point row the width is 300, so the text runs from 10 to 160
        // and the detail from 160 to 310.
        case TableViewCellStyle::Value1:
            textLabel_->setFrame(gfx::Rect(x, 0, width / 2, c.height()));
            detailTextLabel_->setFrame(gfx::Rect(x + width / 2, 0, width / 2, c.height()));
            break;
        case TableViewCellStyle::Value2:
            textLabel_->setFrame(gfx::Rect(x, 0, 67, c.height()));
            // The caption column is 67 wide and the detail starts 6 points after it; the clamp
            // covers rows narrower than both.
            detailTextLabel_->setFrame(gfx::Rect(x + 73, 0, std::max(0.0, width - 73), c.height()));
            break;
    }
}

void TableViewCell::draw(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    // Keeps the line width and colours set below from leaking into later drawing.
    context.save();
    if (!accessoryView_ && !deleteButton_ && accessoryType_ != TableViewCellAccessoryType::None) {
        // The centre of the reserved strip: x 300 in a 320 point row.
        const double cx = b.maxX() - kMargin - kAccessorySize / 2, cy = b.midY();
        context.setLineWidth(3);
        context.beginPath();
        if (accessoryType_ == TableViewCellAccessoryType::Checkmark) {
            context.setStrokeColor(gfx::Color::rgb255(50, 79, 133));
            context.moveTo({cx - 7, cy});
            context.lineTo({cx - 2, cy + 6});
            context.lineTo({cx + 7, cy - 7});
        } else {
            context.setStrokeColor(gfx::Color::gray());
            context.moveTo({cx - 3, cy - 6});
            context.lineTo({cx + 3, cy});
            context.lineTo({cx - 3, cy + 6});
        }
        context.strokePath();
    }
    if (separatorStyle_ != TableViewCellSeparatorStyle::None) {
        context.setFillColor(separatorColor_);
        // Fills the last point inside the row, y 43 to 44 at a height of 44, so the line adds
        // nothing to the row's height.
        context.fillRect(gfx::Rect(b.x(), b.maxY() - 1, b.width(), 1));
    }
    context.restore();
}

// The touch set is dropped here and in the two methods below: the table learns which row was
// touched, but not where.
void TableViewCell::touchesBegan(const TouchSet&, const Event&) {
    if (auto* table = tableView()) table->cellTouchBegan(*this);
}

void TableViewCell::touchesEnded(const TouchSet&, const Event&) {
    if (auto* table = tableView()) table->cellTouchEnded(*this);
}

void TableViewCell::touchesCancelled(const TouchSet&, const Event&) {
    if (auto* table = tableView()) table->cellTouchCancelled(*this);
}

}  // namespace ui
