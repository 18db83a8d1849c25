/*
 * Checks both emoticon tables by size and by sample cells, from the cell number through its code
 * to text and picture.
 */
#include "Share_View/faceview/faceFeed.h"

#include <gtest/gtest.h>

namespace {

TEST(FaceTables, EveryGridCellNamesItsServicesEmoticon) {
    const QQFacialFeed tencent;
    const SinaFaceFeed sina;
    EXPECT_EQ(tencent.faceFeedDic().size(), 105u);
    EXPECT_EQ(sina.faceFeedDic().size(), 80u);
    // Tencent codes equal the cell number, Sina codes are one higher: cell 61 is "x062". Two cells
    // may share a text, as Tencent 2 and 19 do, but not a code.
    const struct {
        const FaceTable& table;
        int cell;
        const char* code;
        const char* text;
    } cases[] = {
        {tencent, 0, "000", "/闭嘴"},   {tencent, 24, "024", "/微笑"},  {tencent, 11, "011", "/大哭"},
        {tencent, 2, "002", "/可爱"},   {tencent, 19, "019", "/可爱"},  {tencent, 104, "104", "/右太极"},
        {sina, 0, "x001", "[弱]"},      {sina, 61, "x062", "[吃惊]"},   {sina, 69, "x070", "[吃惊]"},
        {sina, 79, "x080", "[围脖]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.table.codeOfCell(c.cell), c.code) << c.cell;
        EXPECT_EQ(c.table.textOfCell(c.cell), c.text) << c.cell;
        EXPECT_NE(c.table.faceImageDic().at(c.code), nullptr) << c.code << " has its picture";
    }
    // 80 is the first cell past the Sina table, 104 the last of the grid.
    for (int empty : {80, 104, -1}) EXPECT_FALSE(sina.textOfCell(empty)) << empty;
    EXPECT_FALSE(tencent.textOfCell(105));
}

}  // namespace
