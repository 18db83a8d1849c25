#pragma once

#include "graphics/Image.h"

#include <map>
#include <optional>
#include <string>

// An emoticon table of a service: each code ("024", "x064") names the text a post carries ("/微笑", "[哈哈]") and
// the picture the keyboard shows (the resource "<code>.png").
class FaceTable {
public:
    const std::map<std::string, std::string>& faceFeedDic() const { return faceFeedDic_; }
    const std::map<std::string, gfx::Image::Ptr>& faceImageDic() const { return faceImageDic_; }
    // The code of a grid cell (0 to 104 over the three pages); nothing for a cell without an emoticon.
    virtual std::optional<std::string> codeOfCell(int cell) const = 0;
    // The text of a cell's emoticon; nothing for a cell without one.
    std::optional<std::string> textOfCell(int cell) const;
    virtual ~FaceTable() = default;

    struct Row {
        const char* text;
        const char* code;
    };

protected:
    template <std::size_t N>
    void load(const Row (&rows)[N]) {
        for (const Row& row : rows) faceFeedDic_.emplace(row.code, row.text);
        loadPictures();
    }

private:
    void loadPictures();
    std::map<std::string, std::string> faceFeedDic_;
    std::map<std::string, gfx::Image::Ptr> faceImageDic_;
};

// The Tencent table: 105 emoticons, codes "000" to "104".
class QQFacialFeed : public FaceTable {
public:
    QQFacialFeed();
    std::optional<std::string> codeOfCell(int cell) const override { return codeOf(cell); }
    static std::optional<std::string> codeOf(int cell);
};

// The Sina table: 80 emoticons, codes "x001" to "x080".
class SinaFaceFeed : public FaceTable {
public:
    SinaFaceFeed();
    std::optional<std::string> codeOfCell(int cell) const override { return codeOf(cell); }
    static std::optional<std::string> codeOf(int cell);
};
