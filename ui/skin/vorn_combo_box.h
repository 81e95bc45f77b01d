#pragma once
// CVornComboBox: the combo box of the dialogs and the top pane: a two-pixel frame in the skin's
// combo border colour around a field in the skin's combo background, the skin's arrow picture
// at the right (its lit picture while the mouse is over it), and a drop-down list as tall as all
// its items, drawn in the skin's colours. Editable unless made with wxCB_READONLY; optional
// completion of typed text from the list.

#include <wx/odcombo.h>

#include "ui/core/skin_colors.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CVornComboBox : public wxOwnerDrawnComboBox {
 public:
  CVornComboBox(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
  // An open list is closed while the box is still whole (closing it reports the value).
  ~CVornComboBox() override;

  // Border colour and arrow pictures again from the skin; the list's colours follow at once.
  void ReloadSkin(const SkinContext& skin);
  void SetAutoComplete(bool on) { autoComplete_ = on; }
  // The mouse pointer lies on the combo box.
  bool IsCursorOver() const;
  bool IsArrowLit() const { return hover_; }
  // The height of one row of the list.
  static constexpr int kItemHeight = 18;

  void ShowPopup() override;

 protected:
  // Draws one 1-pixel rectangle on the client edge in the two colours (top-left, bottom-right)
  // and a second one a pixel further in in the border colour.
  void DrawFrame(wxDC& dc, COLORREF topLeft, COLORREF bottomRight);
  virtual void PaintCombo(wxDC& dc);
  void DrawArrow(wxDC& dc, bool lit);

  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;

  SkinContext skin_;
  CSkinBitmap arrow_;
  CSkinBitmap arrowIn_;
  COLORREF border_ = 0;

 private:
  void ApplyColours();
  void OnPaint(wxPaintEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnText(wxCommandEvent& event);

  bool hover_ = false;
  bool autoComplete_ = false;
  bool deleting_ = false;
};
