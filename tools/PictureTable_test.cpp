/*
 * Checks the parser of the picture table, the painter that draws its lines, and the real table
 * against the sources that name pictures. The first tests work on short texts led by a shared
 * palette line, so they need no files. The refusal tests compare whole error texts, so rewording a
 * message means changing it here too. The last test walks the source tree under HF_SOURCE_ROOT and
 * fails when that is not set.
 */
#include "PicturePainter.h"
#include "CurveMapTable.h"
#include "PictureTable.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/Regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace pictures {
namespace {

const char* kPalette = "palette normal accent=#1E6FBA onAccent=#FFFFFF ink=#333333 card=#FFFFFF pale=#DDDDDD\n";

// A fault is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value.
// The caller then gets an empty table and must check it before indexing.
PictureTable parse(const std::string& lines) {
    std::string error;
    auto table = parsePictureTable(kPalette + lines, &error);
    EXPECT_TRUE(table) << error;
    return table ? *table : PictureTable{};
}

// Paints the first picture of the text at one pixel per point; an empty result means it was drawn.
std::string paintError(const std::string& line) {
    const PictureTable table = parse(line);
    if (table.pictures.empty()) return "not parsed";
    std::string error;
    const auto image = paintPicture(table.pictures[0], table.palettes.at("normal"), 1, &error);
    return image ? "" : error;
}

TEST(PictureTable, ReadsPalettesAndPictures) {
    const PictureTable table = parse("# a comment\n\nback.png 29x29 icon arrow_back color=accent\n"
                                     "*/bar.png 320x44 panel - fill=#F0F0F0\n");
    // ASSERT stops here on a wrong count, as the indexing below would run past the end.
    ASSERT_EQ(table.pictures.size(), 2u);
    const PictureSpec& icon = table.pictures[0];
    // Comments and blank lines count too: palette 1, comment 2, blank 3, picture 4.
    EXPECT_EQ(icon.line, 4);
    EXPECT_EQ(icon.size, (gfx::Size{29, 29}));
    EXPECT_EQ(icon.kind, "icon");
    EXPECT_EQ(icon.subject, "arrow_back");
    EXPECT_EQ(*icon.option("color"), "accent");
    EXPECT_TRUE(table.pictures[1].inEveryTheme());
    // Compares addresses: the result points into the table's own vector, so it lives no longer
    // than the table.
    EXPECT_EQ(table.find("bar.png"), &table.pictures[1]);
    EXPECT_EQ(table.find("none.png"), nullptr);
    EXPECT_EQ(resolveColor(table.palettes.at("normal"), "accent"), gfx::Color::fromHex("#1E6FBA"));
    EXPECT_EQ(resolveColor(table.palettes.at("normal"), "#000000"), gfx::Color::black());
    EXPECT_EQ(resolveColor(table.palettes.at("normal"), "nocolour"), std::nullopt);
}

// The twice-drawn case has two different names, but both lines would write a.png in the bundle's
// own folder.
TEST(PictureTable, NamesTheLineOfEveryFault) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.png 30 icon add", "line 2: not a size WIDTHxHEIGHT: 30"},
        {"a.png 0x30 icon add", "line 2: not a size WIDTHxHEIGHT: 0x30"},
        {"a.png 30x30 icon", "line 2: a picture needs NAME SIZE KIND SUBJECT"},
        {"a.png 30x30 icon add colour", "line 2: not KEY=VALUE: colour"},
        {"a.png 30x30 icon add\n*/a.png 30x30 icon add", "line 3: */a.png is drawn twice"},
        {"palette night bar=black", "line 2: not a colour: black"},
    };
    for (const auto& [lines, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parsePictureTable(std::string(kPalette) + lines, &error)) << lines;
        EXPECT_EQ(error, expected);
    }
    std::string error;
    EXPECT_FALSE(parsePictureTable("a.png 30x30 icon add\n", &error));
    EXPECT_EQ(error, "line 1: no palette \"normal\"");
}

// In the 1.35:1 cases white meets #DDDDDD: 1.05 / 0.773 is about 1.358, expected cut off rather
// than rounded. Text needs 4.5:1, an icon 3.0:1. The long poster title has ten characters at 22
// points, about 220 wide: inside the picture's 320, but over the 192 of its shown part. U+F0000 is
// a private-use character and U+0378 is unassigned, so ordinary fonts have no glyph for either.
TEST(PicturePainter, RefusesWhatCannotBeDrawnAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.png 30x30 icon no_such_icon", "no icon \"no_such_icon\" in the Material icon font"},
        {"a.png 30x30 sticker add", "unknown kind sticker"},
        {"a.png 30x30 icon add color=purple", "unknown colour purple for color"},
        {"a.png 40x20 button 一个很长的标签", "\"一个很长的标签\" does not fit its picture"},
        {"a.png 80x10 button 登 font=14", "\"登\" leaves its picture"},
        {"a.png 320x480 poster 一条微博同步多个账号 fill=ink to=ink color=card font=22 shown=64:56:192:368",
         "\"一条微博同步多个账号\" leaves the shown part of its picture"},
        {"a.png 320x480 poster 好 fill=ink to=ink color=card shown=64:56", "shown is X:Y:W:H, not 64:56"},
        {"a.png 80x80 tile 转播", "a tile needs icon=GLYPH"},
        {"a.png 80x30 button 登录 fill=pale color=card", "label 登录 has contrast 1.35:1 on its background, needs 4.5:1"},
        {"a.png 30x30 icon add plate=pale color=card", "icon add has contrast 1.35:1 on its background, needs 3.0:1"},
        {"a.png 30x30 badge myspace", "unknown service myspace"},
        {"a.png 47x31 button 刷新\U000F0000 font=13", "no pinned font draws \U000F0000 of \"刷新\U000F0000\""},
        {"a.png 30x30 emoji \u0378", "no pinned font draws \u0378 of \"\u0378\""},
        {"a.png 320x480 masthead 鹤帆 fill=card color=accent captioncolor=ink captionat=218", "captionat is X:Y, not 218"},
        {"a.png 320x480 masthead 鹤帆 fill=card color=pale captioncolor=ink captionat=218:118",
         "name 鹤帆 has contrast 1.35:1 on its background, needs 4.5:1"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(paintError(line), expected) << line;
}

// Sizes in the table are points and pixelAt takes pixels, so at scale 2 the 80x30 button is probed
// as 160x60.
TEST(PicturePainter, DrawsAtTheScaleAskedWithTheLabelOnItsPlate) {
    const PictureTable table = parse("b.png 80x30 button 登录\n");
    std::string error;
    const auto image = paintPicture(table.pictures[0], table.palettes.at("normal"), 2, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixelWidth(), 160);
    EXPECT_EQ(image->pixelHeight(), 60);
    // The plate fills the picture but its rounded corners; the white label lies in its middle.
    EXPECT_EQ(image->pixelAt(0, 0).a, 0);
    // Halfway down and left of the label, so this reads bare plate; 0xBA / 255 is about 0.729.
    const gfx::Color plate = image->pixelAt(20, 30);
    EXPECT_NEAR(plate.b, 0xBA / 255.0, 0.01);
    int white = 0;
    // The plate's blue of 0.729 stays under 0.95, so only label pixels can count among these 80 by
    // 40.
    for (int x = 40; x < 120; ++x)
        for (int y = 10; y < 50; ++y)
            if (image->pixelAt(x, y).r > 0.95 && image->pixelAt(x, y).b > 0.95) ++white;
    EXPECT_GT(white, 100);
}

// Every picture the screens name by file is drawn by a line of the table.
TEST(PictureTable, DrawsEveryPictureTheScreensName) {
    const char* root = std::getenv("HF_SOURCE_ROOT");
    ASSERT_TRUE(root);
    const auto text = ns::readFile(ns::appendPathComponent(root, "tools/pictures.txt"));
    ASSERT_TRUE(text);
    std::string error;
    const auto table = parsePictureTable(*text, &error);
    ASSERT_TRUE(table) << error;

    // Names of files sent to the services or kept in the caches, not pictures of the bundle.
    const std::set<std::string> uploads{"upload.jpg", "image.jpg", "sohu.png", "temp.png", "picture-00001.jpg"};
    // Finds only whole quoted names without a slash; a name put together at run time goes
    // unnoticed. The "re" delimiter is needed because the pattern itself contains a parenthesis
    // followed by a quote.
    const auto name = ns::Regex::make(R"re("([A-Za-z0-9_@-]+\.(?:png|jpg))")re");
    ASSERT_TRUE(name);
    // The photo editor reads its pictures from its own folder, and its curve maps are made from their own table.
    const auto curveText = ns::readFile(ns::appendPathComponent(root, "tools/curve_maps.txt"));
    ASSERT_TRUE(curveText);
    const auto curveMaps = curvemaps::parseCurveMapTable(*curveText, &error);
    ASSERT_TRUE(curveMaps) << error;
    // A name passes if it has a line of its own, a line under the editor's folder, or a curve map.
    const auto drawn = [&](const std::string& file) {
        if (table->find(file) || table->find("JQDImageEditorRes.bundle/" + file)) return true;
        return std::any_of(curveMaps->begin(), curveMaps->end(), [&](const auto& map) { return map.name == file; });
    };
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(root) + "/src")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || path.ends_with("_test.cpp") || path.find("/testing/") != std::string::npos)
            continue;
        const auto source = ns::readFile(path);
        ASSERT_TRUE(source) << path;
        for (const auto& match : name->allMatches(*source)) {
            const std::string& file = match.groups[1].text;
            // Skipped before counting, so these names do not help to reach the minimum below.
            if (uploads.contains(file)) continue;
            ++seen;
            EXPECT_TRUE(drawn(file)) << file << " (named in " << path << ") has no line in tools/pictures.txt";
        }
    }
    // Guards against an empty success: if the walk or the pattern found nothing, no name would
    // have been checked. Repeated names count each time.
    EXPECT_GT(seen, 100);
}

}  // namespace
}  // namespace pictures
