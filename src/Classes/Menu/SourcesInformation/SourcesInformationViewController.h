#pragma once

#include "foundation/Value.h"
#include "ui/ViewController.h"

// The item list of one content-library category: [name, id].
class SourcesInformationViewController : public ui::ViewController {
public:
    SourcesInformationViewController() = default;
    const ns::Value& sourceTypeArray() const { return sourceTypeArray_; }
    void setSourceTypeArray(ns::Value category) {
        sourceTypeArray_ = std::move(category);
        setTitle(sourceTypeArray_[0].stringValue());
    }

private:
    ns::Value sourceTypeArray_;
};
