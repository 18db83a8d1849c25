#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/CustomTableCellView.h"
#include "ui/Label.h"

void CustomTableCellView::setUnsendListCell(const ns::Value& draft) {
    clearContentView();
    const int fontSize = OverallData::sharedOverallData()->nFontSize();
    auto text = label({10, 10, 200, 20}, draft["content"].stringValue(), gfx::Font::systemFontOfSize(fontSize));
    text->setTextColor(GlobalMethods::contentColor());
    contentView().addSubview(text);
    auto saved = label({210, 10, 100, 20}, draft["savetime"].stringValue(), gfx::Font::systemFontOfSize(10),
                       gfx::TextAlignment::Right);
    saved->setTextColor(GlobalMethods::contentColor());
    contentView().addSubview(saved);
}
