#pragma once
// Texts with link placeholders, for the rich text control with links. A placeholder is
// "<%$link text$#code#%>": the link text shows as a link and a click on it reports the code.
// Here: turning such a text into runs of plain and link text, the registered links, the hit
// test over their screen rectangles, the n-th "$...$" token, the whole-word search that finds a
// link on the screen, and the trimming of a long text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/pixel_rect.h"

struct LinkRun {
  PixelRect rect;    // client pixels; empty until the link was found on the screen
  std::string text;  // GBK
  int code = 0;      // never 0
};

// One piece of the shown text.
struct LinkTextPiece {
  std::string text;  // GBK
  bool link = false;
};

struct RenderedLinkText {
  std::vector<LinkTextPiece> pieces;
  std::vector<LinkRun> runs;
};

// Appends a run; refuses (false) an empty text or the code 0.
bool AddLinkRun(std::vector<LinkRun>& runs, const std::string& text, PixelRect rect, int code);

// Every placeholder, in text order, from "<%" to the next "%>": with "<", "%" and ">" removed,
// the link text stands between the first two "$" and the code (read as a decimal number) between
// the next two "#". A placeholder that gives a run shows as a blank and the link text; one that
// does not (empty text, code 0) shows as what remained after the removal. Every occurrence of
// the same placeholder shows the same, with one run. A "<%" without "%>" after it, and all that
// follows it, shows as it is.
RenderedLinkText RenderLinkText(const std::string& text);

// The first run (in list order) whose rectangle holds the point; the first run with an empty
// rectangle ends the search. -1 when there is no hit.
int HitTestLink(const std::vector<LinkRun>& runs, PixelPoint point);

// The n-th (from 0) pair of "$" signs of the text with the text between them, the signs
// included; "" when the text has fewer pairs.
std::string GetLinkToken(const std::string& text, int n);
// Every occurrence of GetLinkToken(text, n) replaced by "$" + link + "$"; the text unchanged
// when there is no n-th token.
std::string ReplaceLinkToken(const std::string& text, int n, const std::string& link);

// The first occurrence of word at or after `from` that stands as a whole word (no letter, digit
// or "_" right before or after it) and matches case; npos when none.
size_t FindWholeWord(std::wstring_view text, std::wstring_view word, size_t from);

// Appending to a text that is already longer than kAppendTrimAbove characters first drops its
// first kAppendTrimCount characters.
inline constexpr size_t kAppendTrimAbove = 125000;
inline constexpr size_t kAppendTrimCount = 50000;
// How many characters to drop from the front when appending to a text of `length` characters.
size_t AppendTrimCount(size_t length);

// A run of more than kLongRun characters with no place to break a line (no white space, no CJK
// character) is laid out by trying every character as a break: a peer's chat of 6,800 such
// characters took the toolkit 180 ms to lay out. Such a run gets a zero-width space
// (kLineBreakChance) after every kBreakEvery characters; shorter runs (words, most addresses) and
// every other character stay as they are.
inline constexpr size_t kLongRun = 256;
inline constexpr size_t kBreakEvery = 32;
inline constexpr wchar_t kLineBreakChance = L'\u200B';
std::wstring BreakLongRuns(std::wstring_view text);
