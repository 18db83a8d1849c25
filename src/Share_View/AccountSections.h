#pragma once

#include <memory>
#include <string>

#include "foundation/Value.h"
#include "graphics/Color.h"

namespace ui {
class View;
}

// The services as the account screen and the account switcher list them, one section each, in this order:
// 0 Sina, 1 Tencent, 2 NetEase, 3 Sohu.
struct AccountSection {
    std::string title;
    gfx::Color colour;  // the strip along the section
    int serviceCode;    // 0 Tencent, 1 Sina, 2 NetEase, 3 Sohu
};

class AccountSections {
public:
    static constexpr int kCount = 4;
    // Nothing for a section that is not there.
    static const AccountSection* section(int index);
    // The session's account list of the section.
    static ns::Value accounts(int index);
    // The section's header (320 × 55): the coloured strip and the title.
    static std::shared_ptr<ui::View> headerView(int index);
};
