#include "ui/skin/text_wrap.h"

#include <algorithm>

namespace {

bool IsWideCharacter(wxUniChar c) { return c.GetValue() >= 0x2E80; }

int Width(const wxDC& dc, const wxString& s) { return s.empty() ? 0 : dc.GetTextExtent(s).x; }

void WrapParagraph(const wxDC& dc, const wxString& text, int width, std::vector<wxString>& lines) {
  wxString line;
  size_t lastBreak = wxString::npos;  // where `line` may break: the text before it stays
  for (size_t i = 0; i < text.length(); ++i) {
    const wxUniChar c = text[i];
    if (IsWideCharacter(c)) lastBreak = line.length();  // before a Chinese character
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
    if (c == ' ' || IsWideCharacter(c)) lastBreak = line.length();  // after a blank or a Chinese character
  }
  lines.push_back(line);
}

}  // namespace

std::vector<wxString> WrapText(const wxDC& dc, const wxString& text, int width) {
  std::vector<wxString> lines;
  wxString paragraph;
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
