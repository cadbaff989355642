#pragma once
// The layout steps of the text engine (Text.h) that need no font files: scripts, word breaks,
// line filling and alignment. Widths come from the caller, so tests can use made-up ones.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Text.h"

namespace eng::text::layout {

enum class Script { Common, Latin, Greek, Cyrillic, Thai, Arabic, Hebrew, Devanagari, Han, Hangul, Kana };

// ISO 15924 code handed to the shaper.
const char* scriptCode(Script s);
Script scriptOf(char32_t c);
// Characters that draw nothing of their own (spaces, format characters, variation selectors):
// never "missing", never a reason to change font.
bool isInvisible(char32_t c);
// Combining marks a line must not be broken before (Unicode categories Mn, Mc and Me: Thai
// vowels and tones, Arabic and Hebrew points, Latin accents).
bool isMark(char32_t c);
// A character lines may break after on its own (ideographs and kana).
bool breaksAnywhere(Script s);
// Word starts inside a run of Thai text (true at index i: a line may break before i), from the
// system's Thai dictionary. Without it only spaces break Thai lines.
std::vector<bool> thaiBreaks(const std::u32string& text);
// The script of each character; common ones (spaces, digits, punctuation) take the script
// before them, or at the start the one after them.
std::vector<Script> resolveScripts(const std::u32string& cps);

struct FontFace;  // a font file the engine opened

// Characters of one run in one font and one script.
struct Segment {
    int run = 0;
    const FontFace* face = nullptr;
    Script script = Script::Latin;
    std::u32string text;
    int missing = 0;
    // A name or title (a link's text): written without spaces (Thai), its words stay on one line
    // whenever the line can hold them; at its spaces it breaks like any text.
    bool keep = false;
};

struct Item {
    Segment seg;
    bool newline = false;  // a '\n' of run seg.run, no text
};

// Pixel width of part of a segment's text at its run's size.
using Measure = std::function<float(const Segment&, std::u32string_view)>;

struct Word {
    int seg;  // index into items
    std::size_t begin, end;
    float width = 0;       // pixels, including a trailing space
    float spaceWidth = 0;  // width of the trailing space (dropped at line end)
    bool newline = false;
    bool glue = false;  // no break between this word and the next one, unless they cannot share a line
    bool cut = false;   // a piece of a word too wide for the line, cut between characters
};

// Break opportunities: after spaces, around ideographs, at Thai word starts and at segment
// ends. Thai words are found in the whole paragraph, so a run or font change inside a Thai
// word glues its halves rather than breaking there. Widths are left at 0.
std::vector<Word> splitWords(const std::vector<Item>& items);
void measureWords(std::vector<Word>& words, const std::vector<Item>& items, const Measure& measure);

struct Line {
    std::vector<Word> words;
    float width = 0;
    int firstRun = 0;
};

// Greedy line filling, paragraph by paragraph, at most maxW wide (0: no wrapping); a word
// wider than the line is cut between characters. Right-to-left paragraphs arrive in display
// order, so their logical start is at the right: they fill from their last word backwards,
// and the first line shown is the one holding the paragraph's rightmost words.
std::vector<Line> fillLines(const std::vector<Word>& words, const std::vector<Item>& items, float maxW,
                            const Measure& measure);

struct PlacedSeg {
    const Segment* seg;
    std::u32string text;
    float x, width;
};

struct PlacedLine {
    std::vector<PlacedSeg> segs;
    float width = 0, ascent = 0, descent = 0, y = 0, x = 0;
};

// A line's words as pieces to shape: neighbouring words of one segment are merged, so each
// piece is shaped as a whole, and the line's trailing spaces are dropped. Not measured yet.
PlacedLine mergeLine(const Line& line, const std::vector<Item>& items);

// Where the measured lines sit, in pixels.
struct Frame {
    float contentW = 0, contentH = 0;
    float boxW = 0, boxH = 0;
    float top = 0;                    // of the first line in the box
    float minX = 1e9f, maxX = -1e9f;  // horizontal extent of the lines
};

// Stacks the lines (sets their y) and aligns them in the box (sets their x). `empty`: there
// was no run at all.
Frame arrangeLines(std::vector<PlacedLine>& lines, const TextParams& params, float scale, bool empty);

// Adds a piece's box, widening the previous one when it continues the same run on the line.
void addRunBox(std::vector<RunBox>& boxes, int run, int link, const gfx::Rect& rect);

}  // namespace eng::text::layout
