#pragma once
// CFaceChoiceDlg: the avatar choice, a plain dialog without caption or buttons holding a list of
// the 85 pictures of "skin\face\" (scaled to 20 x 20) named "头像 0" to "头像 84", in the skin's
// list colours. A click on a picture chooses it and ends the dialog at once (as cancelled; the
// caller reads the selection); a click beside the pictures, or Enter before any click, asks for a
// choice. Escape ends it with the selection as it was.

#include <memory>

#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "ui/views/view_context.h"

class CFaceChoiceDlg : public wxDialog {
 public:
  CFaceChoiceDlg(wxWindow* parent, ViewContext& context);

  // The picture clicked last, -1 when none was.
  int GetSelection() const { return selection_; }
  wxListCtrl* List() const { return list_; }
  // The list keeps its place and size (a dialog would stretch its only child over itself).
  bool Layout() override;

 private:
  void LoadPictures();
  void OnClick();
  void OnKey(wxKeyEvent& event);
  void AskForChoice();

  ViewContext& context_;
  int selection_ = -1;
  wxListCtrl* list_ = nullptr;
  std::unique_ptr<wxImageList> images_;
};
