#pragma once
// CCloseTabCtrl: the tab row of the page strip: tabs on one line, the hand cursor over every tab
// but the selected one, and a tooltip with a tab's title and the hint " (右键单击关闭)". The row
// draws nothing itself: its owner (the page strip) paints the tabs through the painter it hands
// in, with the text colours and the font kept here. A click on a tab selects it; the owner hears
// of selection changes, right clicks and double clicks (which close tabs) through the events
// below, each carrying the index of the tab hit (-1 for none).

#include <functional>
#include <string>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/window.h>

#include "ui/core/skin_colors.h"
#include "ui/core/tab_row.h"

// The text a tab shows of its title (GBK) in width pixels of the dc's font: the title as plain
// text ("&" is shown, never taken for a mnemonic), cut with "..." when it is wider.
wxString ShownTabTitle(const wxDC& dc, const std::string& title, int width);

wxDECLARE_EVENT(EVT_CLOSE_TAB_SELCHANGE, wxCommandEvent);
wxDECLARE_EVENT(EVT_CLOSE_TAB_RCLICK, wxCommandEvent);
wxDECLARE_EVENT(EVT_CLOSE_TAB_DBLCLK, wxCommandEvent);

class CCloseTabCtrl : public wxWindow {
 public:
  using Painter = std::function<void(CCloseTabCtrl& row, wxDC& dc)>;

  CCloseTabCtrl(wxWindow* parent, wxWindowID id);

  // Tabs (GBK texts).
  int InsertItem(int index, const std::string& text);
  bool DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount() const { return row_.Count(); }
  std::string GetItemText(int index) const { return row_.Text(index); }
  bool SetItemText(int index, const std::string& text);
  int GetCurSel() const { return row_.Selected(); }
  // Selects a tab without telling the owner; answers the former selection.
  int SetCurSel(int index);
  // One width and height for every tab (0 wide: each as wide as its text).
  void SetItemSize(const wxSize& size);
  wxRect GetItemRect(int index) const;
  int HitTest(const wxPoint& point) const;
  // The selection before the last change, kept here for the strip.
  int GetPrevSel() const { return previous_; }
  void SetPrevSel(int index) { previous_ = index; }

  // The text colours of the selected and the other tabs, for the painter.
  void SetDrawInfo(COLORREF selected, COLORREF unselected);
  COLORREF GetSelectedTextColour() const { return selectedText_; }
  COLORREF GetUnselectedTextColour() const { return unselectedText_; }
  // Keeps both fonts and uses the one of greater height (the second when equal).
  void SetFonts(const wxFont& first, const wxFont& second);
  // Both fonts from the row's font with these weights, italics and underlines; the first is
  // used when the second weight is smaller, else the second.
  void SetFontWeights(int firstWeight, bool firstItalic, bool firstUnderline, int secondWeight, bool secondItalic,
                      bool secondUnderline);
  const wxFont& GetFirstFont() const { return first_; }
  const wxFont& GetSecondFont() const { return second_; }

  void SetPainter(Painter painter);
  const TabRow& Row() const { return row_; }

 private:
  int TextWidth(const std::string& text) const;
  void Notify(const wxEventType& type, int tab);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);

  TabRow row_;
  int previous_ = 0;
  COLORREF selectedText_ = 0;
  COLORREF unselectedText_ = MakeColorRef(250, 250, 250);
  wxFont first_;
  wxFont second_;
  Painter painter_;
  std::string tooltip_;
};
