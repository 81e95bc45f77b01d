/*
 * Shows a picture list and keeps in selection_ the item the last click left selected, or -1. The
 * constructor builds the list, fills it through LoadPictures and hooks mouse and key input.
 * OnClick reads the selection back from the list, while OnKey works from the stored selection_ and
 * does not ask the list. Either one ends the modal loop or turns to AskForChoice.
 */
#include "ui/views/face_choice_dlg.h"

#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/dialog_units.h"
#include "ui/core/face_choice.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

CFaceChoiceDlg::CFaceChoiceDlg(wxWindow* parent, ViewContext& context)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition,
               wxSize(DialogUnitsX(kFaceTemplateUnits.width), DialogUnitsY(kFaceTemplateUnits.height)),
               wxBORDER_SIMPLE),
      context_(context) {
  const SkinColorTable& colors = context_.skin.Colors();
  SetBackgroundColour(ToWxColour(colors[kBkColor]));
  const PixelRect place =
      DialogUnitRect(kFaceListUnits.left, kFaceListUnits.top, kFaceListUnits.Width(), kFaceListUnits.Height());
  list_ = new wxListCtrl(this, wxID_ANY, wxPoint(place.left, place.top), wxSize(place.Width(), place.Height()),
                         wxLC_ICON | wxLC_SINGLE_SEL | wxLC_AUTOARRANGE | wxBORDER_SIMPLE);
  list_->SetBackgroundColour(ToWxColour(colors[kListBkColor]));
  list_->SetTextColour(ToWxColour(colors[kTextColor]));
  list_->SetFont(SkinFont(GBK("宋体"), 12));
  LoadPictures();

  // The list takes the click first; what it selected is read once it has done so.
  for (wxWindow* inner : list_->GetChildren()) {
    // The mouse events go to the list's inner windows, not to the list itself, so the handler is
    // bound on those children.
    inner->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
      event.Skip();
      CallAfter([this] { OnClick(); });
    });
  }
  Bind(wxEVT_CHAR_HOOK, &CFaceChoiceDlg::OnKey, this);
  CentreOnParent();
}

bool CFaceChoiceDlg::Layout() {
  const PixelRect place =
      DialogUnitRect(kFaceListUnits.left, kFaceListUnits.top, kFaceListUnits.Width(), kFaceListUnits.Height());
  if (list_) list_->SetSize(place.left, place.top, place.Width(), place.Height());
  return true;
}

void CFaceChoiceDlg::LoadPictures() {
  images_ = std::make_unique<wxImageList>(kFaceImageSize, kFaceImageSize, false, kFaceCount);
  // Records which pictures got into images_, which packs them without gaps: if only picture 3
  // fails, picture 4 becomes image 3. Item and image numbers then differ, so the image indexes are
  // derived from these flags.
  std::vector<bool> loaded(kFaceCount, false);
  for (int i = 0; i < kFaceCount; ++i) {
    // A picture that is missing or unreadable is skipped without the toolkit's own error box.
    std::string native;
    if (!platform::NativePath(FacePicturePath(context_.app.installDir, i), native)) continue;
    const wxString file = wxString::FromUTF8(native.data(), native.size());
    wxImage picture;
    const wxLogNull quiet;
    if (!wxFileExists(file) || !picture.LoadFile(file, wxBITMAP_TYPE_BMP)) continue;
    if (picture.GetWidth() != kFaceImageSize || picture.GetHeight() != kFaceImageSize)
      picture.Rescale(kFaceImageSize, kFaceImageSize, wxIMAGE_QUALITY_HIGH);
    loaded[i] = images_->Add(wxBitmap(picture)) >= 0;
  }
  // SetImageList does not take ownership, so the member images_ keeps the pictures alive after
  // this method returns.
  list_->SetImageList(images_.get(), wxIMAGE_LIST_NORMAL);
  const std::vector<int> indexes = FaceImageIndexes(loaded);
  for (int i = 0; i < kFaceCount; ++i) list_->InsertItem(i, ToWx(FaceItemText(i)), indexes[i]);
}

void CFaceChoiceDlg::OnClick() {
  // GetNextItem gives -1 when nothing is selected, so a click beside the pictures also wipes an
  // earlier choice.
  selection_ = static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  if (DecideFaceClick(selection_) == FaceAction::AskForChoice) {
    AskForChoice();
    return;
  }
  // EndModal is valid only while the modal loop runs; a second queued click may arrive after the
  // first has ended it.
  if (IsModal()) EndModal(wxID_CANCEL);
}

void CFaceChoiceDlg::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  if (selection_ < 0) {
    AskForChoice();
    return;
  }
  if (IsModal()) EndModal(wxID_OK);
}

void CFaceChoiceDlg::AskForChoice() { context_.boxes.ShowPlainBox(GBK("提示"), FaceChoicePrompt()); }
