/*
 * Turns marked-up text into styled pieces in a native text field and matches mouse presses to its
 * links. Showing a text stores the raw markup, writes the rendered pieces and keeps their runs,
 * whose rectangles are then measured from the control's own layout. A press measures them again,
 * looks for a hit and sends the event. Replacing a link edits the stored markup and shows the
 * whole text anew.
 */
#include "ui/skin/link_rich_edit.h"

#include <wx/dcclient.h>

#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

wxDEFINE_EVENT(LINK_RUN_CLICKED, wxCommandEvent);

CLinkRichEdit::CLinkRichEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxString(), pos, size, style | wxTE_MULTILINE | wxTE_RICH2) {
  // Times New Roman at 10 points; links in blue, underlined.
  const wxFont body = SkinPointFont("Times New Roman", 100);
  SetFont(body);
  plain_ = wxTextAttr(*wxBLACK, wxNullColour, body);
  wxFont underlined = body;
  underlined.SetUnderlined(true);
  link_ = wxTextAttr(wxColour(0, 0, 255), wxNullColour, underlined);
  Bind(wxEVT_LEFT_DOWN, &CLinkRichEdit::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CLinkRichEdit::OnLeftUp, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& event) {
    RefreshLinkRects();
    event.Skip();
  });
}

void CLinkRichEdit::SetLinkText(const std::string& gbk) {
  linkText_ = gbk;
  if (gbk.empty()) return;
  const RenderedLinkText rendered = RenderLinkText(gbk);
  runs_ = rendered.runs;
  Clear();
  for (const LinkTextPiece& piece : rendered.pieces) {
    // The end position before the append is where this piece starts, so the style covers just the
    // new characters.
    const long from = GetLastPosition();
    wxTextCtrl::AppendText(ToWx(piece.text));
    SetStyle(from, GetLastPosition(), piece.link ? link_ : plain_);
  }
  RefreshLinkRects();
}

void CLinkRichEdit::ReplaceLinkText(int n, const std::string& gbk) { SetLinkText(ReplaceLinkToken(linkText_, n, gbk)); }

void CLinkRichEdit::RefreshLinkRects() {
  const std::wstring text = GetValue().ToStdWstring();
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  size_t from = 0;
  for (LinkRun& run : runs_) {
    const wxString word = ToWx(run.text);
    const size_t found = FindWholeWord(text, word.ToStdWstring(), from);
    if (found == std::wstring::npos) continue;
    const wxPoint at = PositionToCoords(static_cast<long>(found));
    const wxSize extent = dc.GetTextExtent(word);
    if (at != wxDefaultPosition) run.rect = PixelRect::FromSize(at.x, at.y, extent.x, extent.y);
    // The next search starts behind this hit, so equal link texts get successive places: in "Bob
    // and Bob" the first run is found at 0 and the second at 8.
    from = found + word.length();
  }
}

void CLinkRichEdit::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  // Of the ways to scroll, only dragging the thumb refreshes the rectangles, so they are measured
  // again before the hit test.
  RefreshLinkRects();
  const int hit = HitTestLink(event.GetPosition());
  if (hit < 0) return;
  wxCommandEvent clicked(LINK_RUN_CLICKED, GetId());
  clicked.SetEventObject(this);
  clicked.SetInt(runs_[hit].code);
  ProcessWindowEvent(clicked);
}

void CLinkRichEdit::OnLeftUp(wxMouseEvent& event) {
  event.Skip();
  // After the field's own handling of the release: the focus, and the caret at the end.
  CallAfter([this] {
    SetFocus();
    SetInsertionPointEnd();
  });
}

void CLinkRichEdit::AppendText(const std::string& gbk) {
  wxWindow* focused = FindFocus();
  // Taken before the write, so the trim below depends on the old text alone.
  const size_t length = static_cast<size_t>(GetLastPosition());
  SetInsertionPointEnd();
  WriteText(wxString(BreakLongRuns(ToWx(gbk).ToStdWstring())));
  if (const size_t drop = AppendTrimCount(length); drop > 0) Remove(0, static_cast<long>(drop));
  SetInsertionPointEnd();
  ShowPosition(GetLastPosition());
  if (focused && focused != this) focused->SetFocus();
}
