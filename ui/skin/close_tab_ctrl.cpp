/*
 * Joins a tab row model to a window. row_ holds the tabs, their geometry and the selection; the
 * code here measures texts, repaints after changes and passes mouse input to the owner as command
 * events. Drawing is left to a painter callback working on an offscreen buffer. A text is measured
 * with the font in use when it is inserted or changed, so the font should be chosen before the
 * tabs are filled in.
 */
#include "ui/skin/close_tab_ctrl.h"

#include <wx/control.h>
#include <wx/settings.h>

#include "ui/skin/offscreen_dc.h"
#include "ui/skin/wx_text.h"

wxDEFINE_EVENT(EVT_CLOSE_TAB_SELCHANGE, wxCommandEvent);
wxDEFINE_EVENT(EVT_CLOSE_TAB_RCLICK, wxCommandEvent);
wxDEFINE_EVENT(EVT_CLOSE_TAB_DBLCLK, wxCommandEvent);

namespace {

// A font's height value as the strip gives it: its pixel height.
int HeightOf(const wxFont& font) {
  const int pixels = font.GetPixelSize().y;
  // Without a usable pixel size the point size is converted at 96 dpi and rounded: 9 points give
  // 12 pixels, 10 points give 13.
  return pixels > 0 ? pixels : static_cast<int>(font.GetFractionalPointSize() * 96.0 / 72.0 + 0.5);
}

}  // namespace

wxString ShownTabTitle(const wxDC& dc, const std::string& title, int width) {
  return wxControl::Ellipsize(ToWx(title), dc, wxELLIPSIZE_END, width, wxELLIPSIZE_FLAGS_NONE);
}

CCloseTabCtrl::CCloseTabCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CCloseTabCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CCloseTabCtrl::OnLeftDown, this);
  Bind(wxEVT_RIGHT_UP, &CCloseTabCtrl::OnRightUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CCloseTabCtrl::OnDoubleClick, this);
  Bind(wxEVT_MOTION, &CCloseTabCtrl::OnMotion, this);
}

int CCloseTabCtrl::TextWidth(const std::string& text) const { return GetTextExtent(ToWx(text)).x; }

int CCloseTabCtrl::InsertItem(int index, const std::string& text) {
  const int at = row_.InsertTab(index, text, TextWidth(text));
  Refresh();
  return at;
}

bool CCloseTabCtrl::DeleteItem(int index) {
  if (!row_.DeleteTab(index)) return false;
  Refresh();
  return true;
}

// Removing index 0 until the count is zero needs no index bookkeeping, and the row is repainted
// once at the end.
void CCloseTabCtrl::DeleteAllItems() {
  while (row_.Count() > 0) row_.DeleteTab(0);
  Refresh();
}

bool CCloseTabCtrl::SetItemText(int index, const std::string& text) {
  if (!row_.SetText(index, text, TextWidth(text))) return false;
  Refresh();
  return true;
}

int CCloseTabCtrl::SetCurSel(int index) {
  const int former = row_.Selected();
  // A refused index gives -1 and leaves the row unpainted; the former selection is read beforehand
  // because Select overwrites it.
  if (!row_.Select(index)) return -1;
  Refresh();
  return former;
}

void CCloseTabCtrl::SetItemSize(const wxSize& size) {
  row_.SetItemSize(size.x, size.y);
  Refresh();
}

wxRect CCloseTabCtrl::GetItemRect(int index) const {
  const PixelRect r = row_.ItemRect(index);
  return wxRect(r.left, r.top, r.Width(), r.Height());
}

int CCloseTabCtrl::HitTest(const wxPoint& point) const { return row_.HitTest({point.x, point.y}); }

void CCloseTabCtrl::SetDrawInfo(COLORREF selected, COLORREF unselected) {
  selectedText_ = selected;
  unselectedText_ = unselected;
  Refresh();
}

void CCloseTabCtrl::SetFonts(const wxFont& first, const wxFont& second) {
  first_ = first;
  second_ = second;
  SetFont(ChooseTabFontByHeight(HeightOf(first_), HeightOf(second_)) == 0 ? first_ : second_);
  Refresh();
}

void CCloseTabCtrl::SetFontWeights(int firstWeight, bool firstItalic, bool firstUnderline, int secondWeight,
                                   bool secondItalic, bool secondUnderline) {
  // The base is the row's current font, which may be one chosen by an earlier call. Weight, style
  // and underline are all set anew on both copies, so those settings do not pile up; face and size
  // carry over.
  const wxFont base = GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  first_ = base;
  first_.SetNumericWeight(firstWeight);
  first_.SetStyle(firstItalic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  first_.SetUnderlined(firstUnderline);
  second_ = base;
  second_.SetNumericWeight(secondWeight);
  second_.SetStyle(secondItalic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  second_.SetUnderlined(secondUnderline);
  // A result of 0 means the first font, anything else the second.
  SetFont(ChooseTabFontByWeight(firstWeight, secondWeight) == 0 ? first_ : second_);
  Refresh();
}

void CCloseTabCtrl::SetPainter(Painter painter) {
  painter_ = std::move(painter);
  Refresh();
}

void CCloseTabCtrl::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  if (painter_) {
    // The painter is responsible for the whole area including the background, since the clearing
    // below is skipped when one is set.
    painter_(*this, dc);
    return;
  }
  // With no painter the row blends into its parent by taking the parent's background colour.
  dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
  dc.Clear();
}

void CCloseTabCtrl::Notify(const wxEventType& type, int tab) {
  wxCommandEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetInt(tab);
  // The handlers run before this call returns, so the row must already be in its final state when
  // Notify is called.
  ProcessWindowEvent(event);
}

void CCloseTabCtrl::OnLeftDown(wxMouseEvent& event) {
  const int tab = HitTest(event.GetPosition());
  // A click beside the tabs or on the selected tab sends no change event.
  if (tab >= 0 && tab != row_.Selected()) {
    row_.Select(tab);
    Refresh();
    // Sent after the selection is stored, so a handler that asks for GetCurSel gets the new tab.
    Notify(EVT_CLOSE_TAB_SELCHANGE, tab);
  }
  event.Skip();
}

// Unlike a left click, this is reported wherever it lands, so the owner has to check for -1 before
// using the index.
void CCloseTabCtrl::OnRightUp(wxMouseEvent& event) { Notify(EVT_CLOSE_TAB_RCLICK, HitTest(event.GetPosition())); }

void CCloseTabCtrl::OnDoubleClick(wxMouseEvent& event) { Notify(EVT_CLOSE_TAB_DBLCLK, HitTest(event.GetPosition())); }

void CCloseTabCtrl::OnMotion(wxMouseEvent& event) {
  const PixelPoint at{event.GetX(), event.GetY()};
  SetCursor(row_.HandCursorAt(at) ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
  // Over no tab the tooltip stays as it was.
  const std::string tip = row_.TooltipAt(at);
  // Setting the tooltip only when its text differs avoids renewing it on every mouse move within
  // one tab.
  if (!tip.empty() && tip != tooltip_) {
    tooltip_ = tip;
    SetToolTip(ToWx(tip));
  }
  event.Skip();
}
