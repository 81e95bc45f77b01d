#pragma once
// What the people dialogs share beyond the main window's dialog controls: the default picture
// button, the round choices of the log-in dialog, a face picture shown from "skin\face\", a
// field given the keyboard, and the parts the two profile forms are built from.

#include <string>

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_check_box.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/view_context.h"

// A picture button (as AddPictureButton) that Enter clicks when no other button has the focus.
CColorButton* AddDefaultPictureButton(wxWindow* parent, wxWindowID id, const CSkinBitmap& in, const CSkinBitmap& out,
                                      const wxPoint& at);

// A round choice: the skin's check pictures with the caption beside them, as wide as both need.
CSkinCheckBox* AddChoice(wxWindow* parent, const SkinContext& skin, const std::string& gbk, const wxPoint& at);

// The Windows bitmap file at path (GBK, "\" or "/"); not IsOk() when it is missing or unreadable
// (no box is shown).
wxBitmap LoadBitmapFile(const std::string& path);

// Shows face picture `face` of the install folder in `picture` (made when null, at `at`, as
// large as the picture); an unknown face or a missing file leaves it empty.
wxStaticBitmap* ShowFace(wxWindow* parent, wxStaticBitmap* picture, const std::string& installDir, int face,
                         const wxPoint& at);

// Gives the field the keyboard and selects what it holds.
void FocusField(CSkinEdit* field);

// A picture number for a new self-description, 0 to 84, drawn at random.
int RandomFace();

// What the registration and personal-information dialogs build their forms from: the pictures of
// the face, OK and Cancel buttons, and rows `rowHeight` high of a label (in the skin's text colour)
// beside a field or a list.
class ProfileFormParts {
 public:
  ProfileFormParts(wxWindow* dialog, const SkinContext& skin, int rowHeight);

  wxStaticText* Label(const char* utf8, int left, int top) const;
  // A field one row high unless `height` is given.
  CSkinEdit* Field(int left, int top, int width, long style = 0, int height = 0) const;
  CVornComboBox* List(int left, int top, int width, long style) const;

  CSkinBitmap faceOut, faceIn, cancelOut, cancelIn, okOut, okIn;

 private:
  wxWindow* dialog_;
  const SkinContext& skin_;
  int rowHeight_;
};
