/*
 * Creates and places the controls that small dialogs share, converting GBK texts to wxWidgets
 * strings and back on the way. The controls are made with new and belong to their parent window,
 * which destroys them, so callers must not delete the returned pointers. Row labels build on plain
 * labels, and check boxes take their width from CheckBoxWidth. The remaining helpers place a
 * window, restrict or read a field, and draw a line.
 */
#include "ui/views/dialog_controls.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/valtext.h>

#include "common/gbk_text.h"
#include "ui/core/pixel_rect.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

wxStaticText* AddDialogLabel(wxWindow* parent, const std::string& gbk, const wxPoint& at, COLORREF colour) {
  auto* label = new wxStaticText(parent, wxID_ANY, ToWx(gbk), at);
  label->SetFont(SkinFont(GBK("宋体"), 12));
  label->SetForegroundColour(ToWxColour(colour));
  // The label was created before its font was set, so it is measured again here; AddRowLabel
  // centres by this height.
  label->SetSize(label->GetBestSize());
  return label;
}

wxStaticText* AddRowLabel(wxWindow* parent, const std::string& gbk, int left, int top, int rowHeight, COLORREF colour) {
  wxStaticText* label = AddDialogLabel(parent, gbk, wxPoint(left, top), colour);
  // A label 14 high in a row 20 high at top 50 lands at 53. One taller than the row starts above
  // it.
  label->Move(left, top + (rowHeight - label->GetSize().y) / 2);
  return label;
}

CColorButton* AddPictureButton(wxWindow* parent, wxWindowID id, const CSkinBitmap& in, const CSkinBitmap& out,
                               const wxPoint& at) {
  auto* button = new CColorButton(parent, id);
  button->SetBitmaps(in, 0, out, 0);
  button->SetButtonCursor(wxCURSOR_HAND);
  // `out` must be loaded before this call, since its size becomes the button's.
  button->SetSize(at.x, at.y, out.GetSize().x, out.GetSize().y);
  return button;
}

// The picture is loaded only to be measured. If it is 13 wide and the caption 60, the width is 3 +
// 13 + 4 + 60 + 10 = 90.
int CheckBoxWidth(const wxWindow& box, const SkinContext& skin, const std::string& gbk) {
  CSkinBitmap picture;
  skin.Load(picture, "buttons\\checkBtnOut.bmp");
  // Margin, picture, a gap, the caption and room for the pressed look's shift and border.
  return 3 + picture.GetSize().x + 4 + box.GetTextExtent(ToWx(gbk)).x + 10;
}

CCheckSkinButton* AddCheckBox(wxWindow* parent, const SkinContext& skin, const std::string& gbk, const wxPoint& at) {
  // The width of 20 is provisional: the caption is measured in the box's own font, so the box has
  // to exist first.
  auto* box = new CCheckSkinButton(parent, wxID_ANY, skin, ToWx(gbk), at, wxSize(20, 20));
  box->SetSize(CheckBoxWidth(*box, skin, gbk), 20);
  return box;
}

void CentreOnProgramWindow(wxTopLevelWindow& window) {
  wxWindow* owner =
      window.GetParent() ? wxGetTopLevelParent(window.GetParent()) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  const auto* frame = dynamic_cast<const wxTopLevelWindow*>(owner);
  // Without a parent, the window may itself be the application's top window, and it cannot be
  // centred over itself. A minimized frame offers no useful place either.
  if (!owner || owner == &window || !owner->IsShown() || (frame && frame->IsIconized())) {
    window.CentreOnScreen();
    return;
  }
  const int display = wxDisplay::GetFromWindow(owner);
  // An owner that lies on no display falls back to the first one. The client area leaves out task
  // bars and panels.
  const wxRect usable = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxRect over = owner->GetScreenRect();
  // The size is read now, so the dialog must have its final size before this call.
  const wxSize size = window.GetSize();
  const PixelPoint at = CentredOver(PixelRect::FromSize(over.x, over.y, over.width, over.height), size.x, size.y,
                                    PixelRect::FromSize(usable.x, usable.y, usable.width, usable.height));
  window.Move(at.x, at.y);
}

void AcceptDigitsOnly(CSkinEdit* field, unsigned long maxLength) {
  // SetValidator keeps a clone, so passing a temporary is fine.
  field->GetTextCtrl()->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  field->GetTextCtrl()->SetMaxLength(maxLength);
}

bool FieldText(const CSkinEdit* field, std::string& gbk) { return FromWx(field->GetValue(), gbk); }

void DrawEtchedLine(wxDC& dc, const SkinColorTable& colors, int left, int right, int y) {
  // Draws nothing when no room is left, for instance beside a title that reaches past right.
  if (right <= left) return;
  dc.SetPen(wxPen(ToWxColour(colors[kComboBoxBorderColor])));
  dc.DrawLine(left, y, right, y);
  dc.SetPen(*wxWHITE_PEN);
  dc.DrawLine(left, y + 1, right, y + 1);
}
