#pragma once

#include "Share_View/JSCoreTextView.h"

// A rich text view that, besides the scanner's links, links every simple mail address ("mailto:").
class JSEmailCoreTextView : public JSCoreTextView {
public:
    using JSCoreTextView::JSCoreTextView;

protected:
    void detectLinks() override;
};
