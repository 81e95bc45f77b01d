/*
 * Splits text into paragraphs at line feeds, then fills each line greedily, character by
 * character, measuring with the DC's current font. The last permitted break is remembered while a
 * line grows, and the text after it moves down on overflow. Every paragraph yields at least one
 * line, so blank lines survive.
 */
#include "ui/skin/text_wrap.h"

#include <algorithm>

namespace {

bool IsWideCharacter(wxUniChar c) { return c.GetValue() >= 0x2E80; }

// Closing punctuation stays on the line of the character before it.
bool StartsNoLine(wxUniChar c) {
  static const wxString kClosing = wxString::FromUTF8("，。、；：？！）》」』】〕”’…,.;:?!)]}");
  return kClosing.Find(c) != wxNOT_FOUND;
}

int Width(const wxDC& dc, const wxString& s) { return s.empty() ? 0 : dc.GetTextExtent(s).x; }

void WrapParagraph(const wxDC& dc, const wxString& text, int width, std::vector<wxString>& lines) {
  wxString line;
  size_t lastBreak = wxString::npos;  // where `line` may break: the text before it stays
  for (size_t i = 0; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    if (!line.empty() && !StartsNoLine(c)) {
      const wxUniChar before = line.Last();
      if (IsWideCharacter(c) || IsWideCharacter(before) || before == ' ') lastBreak = line.length();
    }
    // A blank never overflows a line. With room for four equal-width characters, "ab cd" overflows
    // at "d" with the break at 3: "ab" is stored and "c" starts the next line.
    if (!line.empty() && c != ' ' && Width(dc, line + c) > width) {
      if (lastBreak != wxString::npos && lastBreak > 0) {
        wxString head = line.substr(0, lastBreak);
        lines.push_back(head.Trim());
        line = line.substr(lastBreak);
        line.Trim(false);
      } else {
        lines.push_back(line);
        line.clear();
      }
      lastBreak = wxString::npos;
    }
    line += c;
  }
  lines.push_back(line);
}

}  // namespace

std::vector<wxString> WrapText(const wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  wxString paragraph;
  // Running one step past the end flushes the last paragraph.
  for (size_t i = 0; i <= text.length(); ++i) {
    if (i == text.length() || text[i] == '\n') {
      if (!paragraph.empty() && paragraph.Last() == '\r') paragraph.RemoveLast();
      WrapParagraph(dc, paragraph, std::max(1, width), lines);
      paragraph.clear();
    } else {
      paragraph += text[i];
    }
  }
  return lines;
}
