#pragma once
// What the people dialogs share beyond the main window's dialog controls: the default picture
// button, the round choices of the log-in dialog, a face picture shown from "skin\face\", and a
// field given the keyboard.

#include <string>

#include <wx/statbmp.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_check_box.h"
#include "ui/skin/skin_edit.h"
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
