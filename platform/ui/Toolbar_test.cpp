// Toolbar layout: margins at the ends, gaps between real items, fixed and flexible spaces, and how far the
// other items move when one changes width.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

// Repeats the toolbar's own margin, which is private to its source file; the two must change
// together.
constexpr double kMargin = 12;

enum class Kind { Item, Fixed, Flexible };

// A plain description of one bar entry, so the cases below can be written as tables. Flexible
// entries leave the width at 0, as the toolbar works theirs out.
struct Slot {
    Kind kind;
    double width = 0;
};

Slot item(double width) { return {Kind::Item, width}; }
Slot fixed(double width) { return {Kind::Fixed, width}; }
Slot flex() { return {Kind::Flexible}; }

std::shared_ptr<ui::BarButtonItem> make(const Slot& slot) {
    switch (slot.kind) {
        case Kind::Item:
            // A real item wraps a custom view, whose frame supplies the height; it has no system
            // item, which is how itemFrames tells it from a space.
            return std::make_shared<ui::BarButtonItem>(std::make_shared<ui::View>(gfx::Rect(0, 0, slot.width, 20)));
        case Kind::Fixed: {
            auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
            space->width = slot.width;
            return space;
        }
        case Kind::Flexible: return std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    }
    return nullptr;
}

struct ToolbarLayout : ::testing::Test {
    std::shared_ptr<ui::Window> window = ui::testing::startApplication();
    // At 320 wide, 296 remain between the margins for items, gaps and spaces.
    std::shared_ptr<ui::Toolbar> bar = std::make_shared<ui::Toolbar>(gfx::Rect(0, 0, 320, ui::Toolbar::kHeight));

    void show(const std::vector<Slot>& slots) {
        std::vector<std::shared_ptr<ui::BarButtonItem>> items;
        for (const Slot& slot : slots) items.push_back(make(slot));
        bar->setItems(std::move(items));
        // setItems only marks the layout as due; this runs it now, so the frames can be read.
        bar->layoutIfNeeded();
    }
    // The frames of the items that are no spaces, in order.
    std::vector<gfx::Rect> itemFrames() const {
        std::vector<gfx::Rect> frames;
        for (const auto& entry : bar->items())
            if (!entry->systemItem()) frames.push_back(entry->view()->frame());
        return frames;
    }
};

// In the first case the items and one gap take 30 + 10 + 40 = 80, leaving 216, or 72 for each of
// three spaces. The lefts are then 12 + 72 = 84 and 84 + 30 + 72 + 10 = 196. The last case leaves
// only 6 for two spaces, so the second item starts at 12 + 90 + 3 + 10 = 115.
TEST_F(ToolbarLayout, ItemsSitAMarginInsideTheBarAndOnlyRealItemsKeepGaps) {
    struct Case {
        const char* what;
        std::vector<Slot> slots;
        std::vector<double> lefts;
    };
    const Case cases[] = {
        {"flexible spaces share the room left", {flex(), item(30), flex(), item(40), flex()}, {84, 196}},
        {"a flexible space pushes an item to the far margin", {flex(), item(30)}, {278}},
        {"without flexible spaces items line up from the start", {item(30), item(40), item(50)}, {12, 52, 102}},
        {"fixed spaces are their width and take no gaps", {fixed(40), item(30), fixed(80), item(30)}, {52, 162}},
        {"fixed and flexible spaces together",
         {fixed(40), flex(), item(30), fixed(80), item(30), flex(), item(40)},
         {85, 195, 268}},
        {"real items keep their gap where flexible spaces have little room",
         {item(90), flex(), item(90), flex(), item(90)},
         {12, 115, 218}},
    };
    for (const Case& c : cases) {
        show(c.slots);
        const auto frames = itemFrames();
        // Stops here on a mismatch, because the loop indexes both lists by the same count.
        ASSERT_EQ(frames.size(), c.lefts.size()) << c.what;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_DOUBLE_EQ(frames[i].minX(), c.lefts[i]) << c.what << ", item " << i;
            EXPECT_DOUBLE_EQ(frames[i].midY(), ui::Toolbar::kHeight / 2) << c.what << ", item " << i;
        }
    }
}

// In the second case the middle item grows by 20 and four spaces lose 5 each. The first item has
// one space before it and moves by -5; the last has three, plus the grown item, and moves by -15 +
// 20 = 5.
TEST_F(ToolbarLayout, AnItemChangingWidthMovesTheOthersByTheFlexibleSpacesShareBeyondThem) {
    // Back, forward, the load slot and action, with flexible spaces around them as the in-app browser has.
    const std::vector<Slot> browser = {flex(), item(30), flex(), flex(),   flex(), item(30), flex(), flex(),   flex(),
                                       flex(), flex(),   flex(), item(20), flex(), flex(),   flex(), item(30), flex()};
    struct Case {
        const char* what;
        std::vector<Slot> slots;
        std::size_t changing;        // index into slots
        double width;                // the changing item's new width
        std::vector<double> shifts;  // of the other real items, in order
    };
    const Case cases[] = {
        // 14 flexible spaces give up 20 / 14 each; back has one of them before it, forward four, action one after.
        {"the browser's spinner giving way to refresh", browser, 12, 40, {-20.0 / 14, -80.0 / 14, 20.0 / 14}},
        {"a space around each", {flex(), item(30), flex(), item(30), flex(), item(30), flex()}, 3, 50, {-5, 5}},
        {"items at the ends hold still", {item(30), flex(), item(30), flex(), item(30)}, 2, 50, {0, 0}},
        {"a narrower item", {flex(), item(30), flex(), item(50), flex(), item(30), flex()}, 3, 30, {5, -5}},
    };
    for (const Case& c : cases) {
        show(c.slots);
        const auto before = itemFrames();
        // A copy of the list that shares the item objects, so replacing one entry leaves the other
        // items the same between the two layouts.
        auto items = bar->items();
        items[c.changing] = make(item(c.width));
        bar->setItems(std::move(items));
        bar->layoutIfNeeded();
        const auto after = itemFrames();
        ASSERT_EQ(after.size(), before.size()) << c.what;
        // Turns the index among slots into one among real items, as itemFrames leaves spaces out.
        // Slot 12 of the browser case has two real items before it, so it becomes 2.
        const auto changed = static_cast<std::size_t>(
            std::count_if(c.slots.begin(), c.slots.begin() + static_cast<std::ptrdiff_t>(c.changing),
                          [](const Slot& slot) { return slot.kind == Kind::Item; }));

        std::vector<double> shifts;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Growth must come out of the flexible spaces and not push an item past either margin.
            EXPECT_GE(after[i].minX(), kMargin) << c.what << ", item " << i;
            EXPECT_LE(after[i].maxX(), bar->bounds().width() - kMargin) << c.what << ", item " << i;
            if (i != changed) shifts.push_back(after[i].minX() - before[i].minX());
        }
        ASSERT_EQ(shifts.size(), c.shifts.size()) << c.what;
        // Shares such as 20 / 14 have no exact binary form, so the shifts are compared within a
        // tolerance.
        for (std::size_t i = 0; i < shifts.size(); ++i)
            EXPECT_NEAR(shifts[i], c.shifts[i], 1e-9) << c.what << ", item " << i;
    }
}

}  // namespace
