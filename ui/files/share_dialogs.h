#pragma once
// The two share folder dialogs. CAddShareDlg (" 增加共享目录 ") adds a virtual share: a name
// standing for a local folder, kept in the application's share map, shown on the share page,
// written into "config.xml" and told to the service. CChangeShareDlg (" 修改共享目录 ") replaces
// the share root ("PubRoot") the same way; the start-up share gate runs it too, without telling
// the share page. Both accept what ShareFolderRules accepts (an existing folder or one new
// folder; a very broad folder once the user confirmed it); a refusal keeps the dialog open with
// its input. Problems writing "config.xml" are told in a box; the change holds for this run.

#include <functional>
#include <string>

#include <wx/stattext.h>

#include "ui/core/program_dialogs.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/view_context.h"

// The folder picker: true with the chosen folder.
using ShareFolderPicker = std::function<bool(wxWindow*, const std::string& prompt, std::string& folder)>;

class CShareFolderDlg : public CSkinDialog {
 public:
  CSkinEdit* FolderField() const { return folder_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }
  CColorButton* BrowseButton() const { return browse_; }
  // In place of the desktop's folder picker (tests).
  void SetFolderPicker(ShareFolderPicker pick) { pick_ = std::move(pick); }

 protected:
  CShareFolderDlg(wxWindow* parent, ViewContext& context, wxSize size, const std::string& caption);
  // The three picture buttons; browse at its place, OK and Cancel at theirs.
  void AddButtons(wxPoint browse, wxPoint ok, wxPoint cancel);
  void OnBrowse(const std::string& prompt);
  // The two numbered hints under the fields.
  void AddHint(const std::string& text, int left, int top);
  std::string FolderText() const;
  // The user's home folder (the broad-folder rule's measure).
  static std::string HomeFolder();
  std::string ConfigPath() const;

  ViewContext& context_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_, browseOut_, browseIn_;
  CSkinEdit* folder_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
  CColorButton* browse_ = nullptr;
  ShareFolderPicker pick_;
};

class CAddShareDlg : public CShareFolderDlg {
 public:
  CAddShareDlg(wxWindow* parent, ViewContext& context);
  CVornComboBox* NameBox() const { return name_; }

 private:
  void OnOk();
  CVornComboBox* name_ = nullptr;
};

class CChangeShareDlg : public CShareFolderDlg {
 public:
  CChangeShareDlg(wxWindow* parent, ViewContext& context);
  // Cleared: the share page is not told of the new root (the start-up gate's repeated dialogs).
  void SetNotifySharePage(bool notify) { notifySharePage_ = notify; }
  wxStaticText* CurrentRootText() const { return current_; }

 private:
  void OnOk();
  bool notifySharePage_ = true;
  wxStaticText* current_ = nullptr;
};

// Runs the add-share dialog (ProgramDialog::AddShareFolder) or the change-share dialog
// (ChangeShareRoot) modally over parent; false, with nothing shown, for any other dialog. For the
// page dialogs of the program's windows.
bool RunShareDialog(ProgramDialog dialog, wxWindow* parent, ViewContext& context);
