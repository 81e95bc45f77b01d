#include "ui/skin/link_static.h"

#include <wx/dcbuffer.h>

#include "ui/skin/skin_background.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"

CLinkStatic::CLinkStatic(wxWindow* parent, wxWindowID id, const std::string& text, const wxPoint& pos,
                         const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), text_(text) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_PAINT, &CLinkStatic::OnPaint, this);
  for (const auto& type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK}) {
    Bind(type, &CLinkStatic::OnMouse, this);
  }
  // While lit, the pointer is looked for every 100 ms: a leave the window system folds into the
  // end of a click is not missed.
  hoverCheck_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    if (GetScreenRect().Contains(wxGetMousePosition())) return;
    hoverCheck_.Stop();
    hover_ = false;
    Refresh();
  });
}

void CLinkStatic::SetText(const std::string& gbk) {
  text_ = gbk;
  Refresh();
}

void CLinkStatic::SetTooltipText(const std::string& gbk) { SetToolTip(ToWx(gbk)); }

void CLinkStatic::SetColours(const wxColour& normal, const wxColour& hover) {
  normal_ = normal;
  hoverColour_ = hover;
  Refresh();
}

void CLinkStatic::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEAVE_WINDOW || type == wxEVT_ENTER_WINDOW || type == wxEVT_MOTION) {
    const bool over = type != wxEVT_LEAVE_WINDOW && wxRect(GetClientSize()).Contains(event.GetPosition());
    if (over != hover_) {
      hover_ = over;
      Refresh();
    }
    if (hover_ && !hoverCheck_.IsRunning()) hoverCheck_.Start(100);
    if (!hover_) hoverCheck_.Stop();
    event.Skip();
    return;
  }
  // Every press opens the address once (a double click's second press too).
  if (!url_.empty()) OpenLinkAddress(url_, target_, launch_);
  event.Skip();
}

void CLinkStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintParentBackground(this, dc);
  dc.SetFont(GetFont());
  dc.SetTextForeground(hover_ ? hoverColour_ : normal_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const int lineHeight = dc.GetCharHeight();
  int y = 0;
  // The lines that fit whole (the first one always).
  for (const wxString& line : WrapText(dc, ToWx(text_), GetClientSize().x)) {
    if (y > 0 && y + lineHeight > GetClientSize().y) break;
    dc.DrawText(line, 0, y);
    y += lineHeight;
  }
}
