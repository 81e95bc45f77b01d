#pragma once
// What the main window's small dialogs share: labels in the dialogs' font and the skin's text
// colour, picture buttons as large as their normal picture, fields that take digits only, the
// etched line beside a group's title, and the texts of fields as GBK.

#include <string>

#include <wx/dc.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "ui/core/skin_colors.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_edit.h"

// A label at `at` (GBK), 12-pixel "宋体" in colour.
wxStaticText* AddDialogLabel(wxWindow* parent, const std::string& gbk, const wxPoint& at, COLORREF colour);
// A label whose middle lies at the middle of a row `rowHeight` high starting at `top`.
wxStaticText* AddRowLabel(wxWindow* parent, const std::string& gbk, int left, int top, int rowHeight, COLORREF colour);

// A button that shows `in` under the mouse and while pressed and `out` otherwise, with the hand
// cursor, as large as `out`, its top-left corner at `at`. The pictures must outlive it.
CColorButton* AddPictureButton(wxWindow* parent, wxWindowID id, const CSkinBitmap& in, const CSkinBitmap& out,
                               const wxPoint& at);

// A skinned check box at `at` (GBK caption), as wide as its picture and caption need, so that the
// caption stands beside the box rather than in the middle of a wide button.
CCheckSkinButton* AddCheckBox(wxWindow* parent, const SkinContext& skin, const std::string& gbk, const wxPoint& at);
// That width for a check box window with that caption in its font.
int CheckBoxWidth(const wxWindow& box, const SkinContext& skin, const std::string& gbk);

// Puts a dialog or pop-up centred over the program window it belongs to (its parent's top-level
// window, or the program's main window for one without a parent: a chat, a notice), kept on the
// screen; in the middle of the screen when that window is not shown.
void CentreOnProgramWindow(wxTopLevelWindow& window);

// Typing in the field takes digits only, at most maxLength of them.
void AcceptDigitsOnly(CSkinEdit* field, unsigned long maxLength);

// The field's text as GBK; false when it holds a character GBK cannot write.
bool FieldText(const CSkinEdit* field, std::string& gbk);

// The etched line of a group's title: a line in the skin's frame colour over a white one, from
// left to right at height y.
void DrawEtchedLine(wxDC& dc, const SkinColorTable& colors, int left, int right, int y);
