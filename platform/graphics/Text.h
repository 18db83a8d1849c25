#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Geometry.h"

namespace gfx {

class Context;

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// Measuring and drawing plain text in one font. Texts are UTF-8; sizes are in points, rounded up to whole
// points so that a box of the measured size shows the whole text. An empty text measures (0, 0).
//
// In a box, lines break at word boundaries (WordWrap; a word longer than the line breaks between
// characters) or between any characters (CharacterWrap). With the other modes lines also break at words,
// and the last line that fits in the height is clipped or truncated with "…" at its head, middle or tail.
// Only whole lines that fit in the height count, but at least one line does.
Size measureText(std::string_view text, const Font& font);  // on one line
Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode);

// Draws the text as measureText lays it out in `rect` (top left aligned vertically); returns the size used.
Size drawText(Context& context, std::string_view text, const Rect& rect, const Font& font, const Color& color,
              LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
// Draws the text on one line with its top left at `point`.
Size drawText(Context& context, std::string_view text, Point point, const Font& font, const Color& color);

// The characters of the text, each once, that none of the pinned faces holds: they would be drawn as boxes.
std::string charactersWithoutGlyphs(std::string_view text, const Font& font);
// How many boxes (glyphs of characters that no pinned face holds) the text drawn on the calling thread has shown so
// far, in plain and rich text alike: tests read it around a rendering.
std::size_t boxesDrawnOnThisThread();

}  // namespace gfx
