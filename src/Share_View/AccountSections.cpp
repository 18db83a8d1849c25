/*
 * Holds what is fixed about each account section in one table and fetches the matching account
 * list from the shared session data. Both are keyed by the same section index, and an index
 * outside 0 to 3 is answered with a null section, an empty value or a plain grey header without
 * strip and title.
 */
#include "Share_View/AccountSections.h"

#include <array>

#include "Share_Logic/OverallData.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

// Built on the first call and kept from then on, so the pointers section() hands out stay valid.
// The row is the section index and has to agree with the switch in accounts(). The last number is
// a separate numbering: row 0 carries service code 1, row 1 carries 0.
const std::array<AccountSection, AccountSections::kCount>& sections() {
    static const std::array<AccountSection, AccountSections::kCount> all = {{
        {"新浪微博账号", gfx::Color::rgb255(236, 78, 75), 1},
        {"腾讯微博帐号", gfx::Color::rgb255(81, 154, 203), 0},
        {"网易微博账号", gfx::Color::rgb255(181, 54, 52), 2},
        {"搜狐微博账号", gfx::Color::rgb255(181, 195, 73), 3},
    }};
    return all;
}

}  // namespace

const AccountSection* AccountSections::section(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    return &sections()[static_cast<std::size_t>(index)];
}

ns::Value AccountSections::accounts(int index) {
    const auto data = OverallData::sharedOverallData();
    switch (index) {
        case 0: return data->sinaAccountList();
        case 1: return data->tencentAccountList();
        case 2: return data->easeyAccountList();
        case 3: return data->souhuAccountList();
        default: return {};
    }
}

std::shared_ptr<ui::View> AccountSections::headerView(int index) {
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 55});
    header->setBackgroundColor(gfx::Color::rgb255(235, 235, 235));
    const AccountSection* shown = section(index);
    if (!shown) return header;
    auto strip = std::make_shared<ui::View>(gfx::Rect{0, 0, 16, 55});
    strip->setBackgroundColor(shown->colour);
    header->addSubview(strip);
    auto title = std::make_shared<ui::Label>(gfx::Rect{20, 20, 100, 15});
    title->setText(shown->title);
    title->setTextColor(gfx::Color::black());
    title->setFont(gfx::Font::systemFontOfSize(15));
    title->setBackgroundColor(gfx::Color::clear());
    header->addSubview(title);
    return header;
}
