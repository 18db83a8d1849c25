#pragma once

#include <string>

#include "Share_View/JSCoreTextView.h"

// The rich text view the screens make: besides the scanner's links it links every web address written in lower
// case, and the first occurrence of a keyword (a topic) to the topic's page on the outside social site.
class JSTwitterCoreTextView : public JSCoreTextView {
public:
    using JSCoreTextView::JSCoreTextView;

    // Takes effect at the next setText, so set it before the text.
    const std::string& keyWord() const { return keyWord_; }
    void setKeyWord(const std::string& keyWord) { keyWord_ = keyWord; }

protected:
    void detectLinks() override;

private:
    std::string keyWord_;
};
