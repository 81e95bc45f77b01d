#pragma once
// What the friend dialogs add to the people dialogs' controls (ui/people/people_controls.h, which
// gives the default button that Enter clicks): a text centred in its box and wrapped to it, and
// the boxes of the friend file as the program's message boxes.

#include <string>

#include <wx/stattext.h>

#include "ui/core/friend_file.h"
#include "ui/core/message_boxes.h"
#include "ui/core/skin_colors.h"
#include "ui/people/people_controls.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_edit.h"

// A label in the dialogs' font filling `box`, its lines wrapped to the box's width; centred when
// asked.
wxStaticText* AddBoxedText(wxWindow* parent, const std::string& gbk, const wxRect& box, COLORREF colour, bool centred);

// The height of the dialogs' one-line fields: the other dialogs' row height, which leaves the
// toolkit's entry room for its text (18 pixels cut the text's lower edge).
inline constexpr int kPeopleFieldHeight = 22;

// OK (the default button) and Cancel in one row 30 pixels above the client area's bottom: Cancel
// 25 pixels from the right edge, OK 10 pixels left of it; each as large as its normal picture.
void PlaceOkCancelButtons(wxWindow* dialog, const CSkinBitmap& okIn, const CSkinBitmap& okOut,
                          const CSkinBitmap& cancelIn, const CSkinBitmap& cancelOut, CColorButton*& ok,
                          CColorButton*& cancel);

// The group name typed into field (GBK); false, with a box, when the friend file cannot hold it.
// An empty name passes.
bool TypedGroupName(MessageBoxSink& boxes, CSkinEdit* field, std::string& name);

// The friend file's boxes as the program's message boxes with an OK button.
class FriendFileBoxes : public FriendFileNotices {
 public:
  // boxes outlives this object.
  explicit FriendFileBoxes(MessageBoxSink& boxes) : boxes_(boxes) {}
  void ShowFriendFileBox(const std::string& caption, const std::string& text) override {
    boxes_.ShowPlainBox(caption, text);
  }

 private:
  MessageBoxSink& boxes_;
};
