/*
 * Makes and places controls the account dialogs share, and turns face numbers into pictures read
 * from disk. ShowFace goes through LoadBitmapFile, and a picture that cannot be had ends as an
 * empty bitmap instead of an error. ProfileFormParts loads its button pictures when constructed,
 * so a form can lay itself out by their sizes before it has made a button.
 */
#include "ui/people/people_controls.h"

#include <random>

#include <wx/filefn.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/face_choice.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CColorButton* AddDefaultPictureButton(wxWindow* parent, wxWindowID id, const CSkinBitmap& in, const CSkinBitmap& out,
                                      const wxPoint& at) {
  auto* button = new CColorButton(parent, id, wxString(), at, out.GetSize(), CSkinButton::Type::DefaultPush);
  button->SetBitmaps(in, 0, out, 0);
  button->SetButtonCursor(wxCURSOR_HAND);
  button->SetSize(at.x, at.y, out.GetSize().x, out.GetSize().y);
  return button;
}

CSkinCheckBox* AddChoice(wxWindow* parent, const SkinContext& skin, const std::string& gbk, const wxPoint& at) {
  auto* choice = new CSkinCheckBox(parent, wxID_ANY, skin, ToWx(gbk), at, wxSize(20, 20));
  // The width is worked out from the control itself, so it is made first at a provisional 20 by 20
  // and widened here.
  choice->SetSize(CheckBoxWidth(*choice, skin, gbk), 20);
  return choice;
}

wxBitmap LoadBitmapFile(const std::string& path) {
  wxBitmap bitmap;
  std::string native;
  if (!platform::NativePath(path, native)) return bitmap;
  const wxString file = wxString::FromUTF8(native.data(), native.size());
  // Silences wxWidgets' logging until the function returns, so it has to stand before LoadFile,
  // which would report a damaged file.
  const wxLogNull quiet;
  if (wxFileExists(file)) bitmap.LoadFile(file, wxBITMAP_TYPE_BMP);
  return bitmap;
}

wxStaticBitmap* ShowFace(wxWindow* parent, wxStaticBitmap* picture, const std::string& installDir, int face,
                         const wxPoint& at) {
  wxBitmap bitmap;
  if (face >= 0 && face < kFaceCount) bitmap = LoadBitmapFile(FacePicturePath(installDir, face));
  if (!picture) {
    picture = new wxStaticBitmap(parent, wxID_ANY, bitmap, at);
  } else {
    picture->SetBitmap(bitmap);
  }
  // An empty bitmap has no size to take over, so the control then keeps the one it had.
  if (bitmap.IsOk()) picture->SetSize(bitmap.GetWidth(), bitmap.GetHeight());
  return picture;
}

void FocusField(CSkinEdit* field) {
  if (!field) return;
  field->GetTextCtrl()->SetFocus();
  field->GetTextCtrl()->SelectAll();
}

int RandomFace() {
  std::random_device random;
  // Both bounds of the distribution are inclusive, hence the minus one.
  return std::uniform_int_distribution<int>(0, kFaceCount - 1)(random);
}

// Keeps the skin by reference and the dialog by pointer, so both must outlive the parts.
ProfileFormParts::ProfileFormParts(wxWindow* dialog, const SkinContext& skin, int rowHeight)
    : dialog_(dialog), skin_(skin), rowHeight_(rowHeight) {
  skin.Load(faceOut, "buttons\\changeIconBtnOut.bmp");
  skin.Load(faceIn, "buttons\\changeIconBtnIn.bmp");
  skin.Load(cancelOut, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut, "buttons\\okBtnOut.bmp");
  skin.Load(okIn, "buttons\\okBtnIn.bmp");
}

wxStaticText* ProfileFormParts::Label(const char* utf8, int left, int top) const {
  return AddRowLabel(dialog_, InternGbkLiteral(utf8), left, top, rowHeight_, skin_.Colors()[kTextColor]);
}

CSkinEdit* ProfileFormParts::Field(int left, int top, int width, long style, int height) const {
  return new CSkinEdit(dialog_, wxID_ANY, skin_, wxString(), wxPoint(left, top),
                       wxSize(width, height > 0 ? height : rowHeight_), style);
}

CVornComboBox* ProfileFormParts::List(int left, int top, int width, long style) const {
  return new CVornComboBox(dialog_, wxID_ANY, skin_, wxPoint(left, top), wxSize(width, rowHeight_), style);
}
