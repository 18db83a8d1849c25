// Text in every script a person writes draws as letters, each script in its own face, while the lines of the
// scripts that drew before keep their widths and heights.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/PangoSupport.h"
#include "graphics/Text.h"
#include "graphics/TextLayout.h"

namespace gfx {
namespace {

namespace ps = pango_support;

const Font kRegular = Font::systemFontOfSize(17);
const Font kBold = Font::boldSystemFontOfSize(17);

struct LaidRun {
    std::string text;
    std::string face;
    bool rightToLeft = false;
    int glyphs = 0;
};

// The runs of the text on one line as the text engine lays it out, in visual order, each with the face it draws in.
std::vector<LaidRun> runsOf(const std::string& text, const Font& font) {
    std::vector<LaidRun> runs;
    ps::TextLock lock;
    const ps::LayoutPtr layout = ps::newLayout(lock, text, font);
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;
        PangoFontDescription* face = pango_font_describe(run->item->analysis.font);
        runs.push_back({text.substr(std::size_t(run->item->offset), std::size_t(run->item->length)),
                        pango_font_description_get_family(face), run->item->analysis.level % 2 == 1,
                        run->glyphs->num_glyphs});
        pango_font_description_free(face);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return runs;
}

// Each line holds one script's letters with its spaces and its own signs (the danda of the Indic scripts, the
// Arabic comma and question mark, the Ethiopic and Tibetan stops): all of it draws in the script's face.
TEST(TextScripts, EveryScriptDrawsInItsOwnFaceWithNoBoxes) {
    const struct {
        const char* script;
        const char* text;
        const char* face;
    } cases[] = {
        {"Latin", "Grüße aus Köln, señor", "Liberation Sans"},
        {"Greek", "Καλημέρα κόσμε", "Liberation Sans"},
        {"Cyrillic", "Привет, мир", "Liberation Sans"},
        {"Hebrew", "שלום עולם", "Liberation Sans"},
        {"Chinese", "今天天气真好，一起去公园", "Noto Sans CJK SC"},
        {"Japanese", "日本語のテキスト", "Noto Sans CJK SC"},
        {"Korean", "한국어 텍스트", "Noto Sans CJK SC"},
        {"emoji", "\U0001F600\U0001F389\U0001F44D", "Noto Color Emoji"},
        {"Arabic", "مرحبا بالعالم، كيف حالك؟", "Noto Sans Arabic"},
        {"Persian", "سلام دنیا، حالت چطور است؟", "Noto Sans Arabic"},
        {"Urdu", "یہ اردو کا جملہ ہے۔", "Noto Sans Arabic"},
        {"Thai", "สวัสดีครับ ที่นี่ประเทศไทย", "Noto Sans Thai"},
        {"Lao", "ສະບາຍດີ ປະເທດລາວ", "Noto Sans Lao"},
        {"Khmer", "សួស្តី ពិភពលោក", "Noto Sans Khmer"},
        {"Myanmar", "မင်္ဂလာပါ မြန်မာ။", "Noto Sans Myanmar"},
        {"Devanagari", "नमस्ते दुनिया। यह हिंदी है।", "Noto Sans Devanagari"},
        {"Bengali", "নমস্কার পৃথিবী। এটি বাংলা।", "Noto Sans Bengali"},
        {"Tamil", "வணக்கம் உலகம்", "Noto Sans Tamil"},
        {"Telugu", "నమస్కారం ప్రపంచం", "Noto Sans Telugu"},
        {"Gujarati", "નમસ્તે દુનિયા।", "Noto Sans Gujarati"},
        {"Gurmukhi", "ਸਤ ਸ੍ਰੀ ਅਕਾਲ ਦੁਨੀਆ।", "Noto Sans Gurmukhi"},
        {"Kannada", "ನಮಸ್ಕಾರ ಜಗತ್ತು", "Noto Sans Kannada"},
        {"Malayalam", "നമസ്കാരം ലോകം", "Noto Sans Malayalam"},
        {"Sinhala", "ආයුබෝවන් ලෝකය", "Noto Sans Sinhala"},
        {"Georgian", "გამარჯობა მსოფლიო", "Noto Sans Georgian"},
        {"Armenian", "Բարեւ աշխարհ", "Noto Sans Armenian"},
        {"Ethiopic", "ሰላም ለዓለም።", "Noto Sans Ethiopic"},
        {"Tibetan", "བཀྲ་ཤིས་བདེ་ལེགས།", "Noto Serif Tibetan"},
    };
    for (const auto& c : cases) {
        for (const Font& font : {kRegular, kBold}) {
            SCOPED_TRACE(std::string(c.script) + (font.isBold() ? " bold" : ""));
            EXPECT_EQ(charactersWithoutGlyphs(c.text, font), "");
            for (const LaidRun& run : runsOf(c.text, font)) EXPECT_EQ(run.face, c.face) << run.text;
        }
    }
}

// Measured before the faces of the other scripts were added, to the hundredth of a point: adding them moves no
// line of the scripts that drew already, bold or not, alone or mixed.
TEST(TextScripts, LinesOfTheScriptsThatDrewBeforeKeepTheirSize) {
    const struct {
        const char* text;
        bool bold;
        double width, height;
    } cases[] = {
        {"Hello world, 1234.", false, 136.083, 18.992},
        {"Hello world, 1234.", true, 143.612, 18.992},
        {"Καλημέρα κόσμε", false, 126.126, 18.992},
        {"Καλημέρα κόσμε", true, 135.342, 18.992},
        {"Привет, мир!", false, 99.613, 18.992},
        {"Привет, мир!", true, 108.082, 18.992},
        {"שלום עולם", false, 76.595, 18.992},
        {"שלום עולם", true, 82.771, 18.992},
        {"中文测试，你好！", false, 136.000, 24.616},
        {"中文测试，你好！", true, 136.000, 24.616},
        {"日本語のテキスト", false, 135.490, 24.616},
        {"日本語のテキスト", true, 135.490, 24.616},
        {"한국어 텍스트", false, 98.598, 24.616},
        {"한국어 텍스트", true, 98.598, 24.616},
        {"😀🎉👍", false, 63.501, 19.922},
        {"😀🎉👍", true, 63.501, 19.922},
        {"标题文字Title 😀 שלום Привет", false, 228.876, 24.616},
        {"标题文字Title 😀 שלום Привет", true, 239.603, 24.616},
        {"Tiếng Việt có dấu ỗ ữ ậ", false, 175.838, 18.992},
        {"Tiếng Việt có dấu ỗ ữ ậ", true, 186.455, 18.992},
        {"∀∃∈∑∫√∞≈≠≤≥ ① ② ┌─┐ € № ™ → ♥ ✈", false, 331.230, 24.616},
        {"∀∃∈∑∫√∞≈≠≤≥ ① ② ┌─┐ € № ™ → ♥ ✈", true, 331.996, 24.616},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.bold ? " bold" : ""));
        const Size size = TextFrame::suggestFrameSize(AttributedString(c.text, c.bold ? kBold : kRegular), {1e6, 1e6});
        EXPECT_NEAR(size.width, c.width, 0.005);
        EXPECT_NEAR(size.height, c.height, 0.005);
    }
}

// Arabic joins and runs right to left; the marks of Thai, Tibetan and the Indic scripts stack on their letters
// (they add no width) or join them into one conjunct: HarfBuzz's shaping reaches every script.
TEST(TextScripts, ShapingJoinsArabicAndStacksMarks) {
    const std::vector<LaidRun> lamAlef = runsOf("لا", kRegular);
    ASSERT_EQ(lamAlef.size(), 1u);
    EXPECT_TRUE(lamAlef[0].rightToLeft);
    EXPECT_EQ(lamAlef[0].glyphs, 1);  // lam and alef are one ligature
    const std::vector<LaidRun> kssa = runsOf("क्ष", kRegular);
    ASSERT_EQ(kssa.size(), 1u);
    EXPECT_EQ(kssa[0].glyphs, 1);  // ka, virama and ssa make one conjunct

    const auto width = [](const char* text) {
        return TextFrame::suggestFrameSize(AttributedString(text, kRegular), {1e6, 1e6}).width;
    };
    EXPECT_DOUBLE_EQ(width("ที่"), width("ท"));  // a vowel and a tone mark above tho thahan
    EXPECT_DOUBLE_EQ(width("སྐ"), width("ས"));  // ka subjoined under sa
    EXPECT_LT(width("مرحبا"), width("م ر ح ب ا") - 4 * width(" "));  // joined letters are narrower than alone
}

// A Chinese post quoting an Arabic name with an emoji: one line, each run in its face.
TEST(TextScripts, MixedScriptsDrawEachRunInItsFaceOnOneLine) {
    const std::string post = "中文引用 محمد \U0001F600 结束";
    EXPECT_EQ(charactersWithoutGlyphs(post, kRegular), "");
    std::vector<std::string> faces;
    for (const LaidRun& run : runsOf(post, kRegular))
        if (run.text.find_first_not_of(' ') != std::string::npos) faces.push_back(run.face);
    EXPECT_EQ(faces, (std::vector<std::string>{"Noto Sans CJK SC", "Noto Sans Arabic", "Noto Color Emoji",
                                               "Noto Sans CJK SC"}));
    const AttributedString string(post, kRegular);
    EXPECT_EQ(TextFrame(string, Rect(0, 0, 320, 100)).lines().size(), 1u);
}

}  // namespace
}  // namespace gfx
