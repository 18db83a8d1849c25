#pragma once

#include <optional>
#include <string>

#include "Classes/Menu/sentRecord/TimedRecordEditor.h"
#include "foundation/Value.h"

// Changes one waiting timed post of the current account on the product server: its text, its moment and its
// picture, stored as an edit of the record. It never posts to a microblog service and never broadcasts.
class EditorRecordViewController : public TimedRecordEditor {
public:
    EditorRecordViewController() : TimedRecordEditor(10) {}

    const ns::Value& editorRecordDic() const { return editorRecordDic_; }
    // The record's text, moment and picture become what the editor holds.
    void setEditorRecordDic(ns::Value record);

    void sourceButtonShow() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void sendWeiboTiming(const Draft& draft, const std::string& account) override;

private:
    // The record's own picture, unless the person deleted it or attached another (which shows as in every
    // composer).
    void showRecordPicture();
    // What "uploadpic" says of the picture; nothing when a new picture could not be had or uploaded.
    std::optional<std::string> pictureReference(const Draft& draft, int nType) const;

    ns::Value editorRecordDic_;
};
