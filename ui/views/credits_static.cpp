/*
 * Animates text over a picture by repainting the whole control at each step. The timer calls Tick,
 * which moves textTop_ and asks for a repaint; OnPaint then draws everything afresh from
 * background_, text_ and textTop_. Since textTop_ starts at the control's height, the text first
 * enters from below.
 */
#include "ui/views/credits_static.h"

#include <algorithm>
#include <vector>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

namespace {

constexpr int kTextLeft = 100;
constexpr int kTextRows = 130;  // the part of the text shown over the picture

}  // namespace

CCreditsStatic::CCreditsStatic(wxWindow* parent, const SkinContext& skin, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE), textTop_(size.y), timer_(this) {
  // wxAutoBufferedPaintDC requires this style; it also keeps the system from erasing the
  // background before each paint, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  background_.LoadFromFile(skin.InstallDir() + "res\\credits.bmp", skin.Failure());
  Bind(wxEVT_PAINT, &CCreditsStatic::OnPaint, this);
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
  timer_.Start(40);
}

CCreditsStatic::~CCreditsStatic() { timer_.Stop(); }

// The position is kept, so a new text goes on from the height the old one had reached.
void CCreditsStatic::SetText(const std::string& gbk) {
  text_ = gbk;
  Refresh(false);
}

void CCreditsStatic::Tick() {
  --textTop_;
  // The wrap goes by the control's height, not the text's: at 200 pixels high, -200 is still drawn
  // and the next step jumps back to 200.
  if (textTop_ < -GetClientSize().y) textTop_ = GetClientSize().y;
  Refresh(false);
}

void CCreditsStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, client.x, client.y);
  if (background_.GetBitmap().IsOk()) dc.DrawBitmap(background_.GetBitmap(), 0, 0);
  // The text shows only in its own band over the picture.
  dc.SetClippingRegion(kTextLeft, std::max(0, textTop_), client.x - kTextLeft, kTextRows);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxFont heading = SkinFont("Arial", 20, wxFONTWEIGHT_BOLD);
  const wxFont name = SkinFont("Arial", 18, wxFONTWEIGHT_BOLD);
  int y = textTop_;
  size_t start = 0;
  while (start <= text_.size()) {
    // On the last line find returns npos, which min turns into the text's size; the break below
    // then ends the loop. An empty text makes one pass with an empty line.
    const size_t end = std::min(text_.find('\n', start), text_.size());
    std::string line = text_.substr(start, end - start);
    const bool isHeading = !line.empty() && line[0] == '\t';
    // In a name line this drops the carriage return that a CRLF ending leaves behind; in a heading
    // it drops the marking tab.
    line.erase(std::remove(line.begin(), line.end(), isHeading ? '\t' : '\r'), line.end());
    dc.SetFont(isHeading ? heading : name);
    dc.SetTextForeground(isHeading ? wxColour(16, 140, 231) : wxColour(83, 237, 188));
    const wxString shown = ToWx(line);
    dc.DrawText(shown, kTextLeft, y);
    // The height is that of the font just set, so a heading takes more room than a name.
    y += dc.GetCharHeight();
    if (end == text_.size()) break;
    start = end + 1;
  }
  dc.DestroyClippingRegion();
}
