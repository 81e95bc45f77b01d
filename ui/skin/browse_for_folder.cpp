/*
 * Opens a modal directory dialog at the folder's native path and writes the choice back only after
 * OK.
 */
#include "ui/skin/browse_for_folder.h"

#include <wx/dirdlg.h>

#include "platform/file_system.h"
#include "ui/skin/wx_text.h"

bool BrowseForFolder(wxWindow* parent, const std::string& prompt, std::string& folder) {
  std::string native;
  // A folder with no native path leaves this empty, and the dialog opens all the same.
  const wxString start =
      platform::NativePath(folder, native) ? wxString::FromUTF8(native.data(), native.size()) : wxString();
  wxDirDialog dialog(parent, ToWx(prompt), start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return false;
  return FromWx(dialog.GetPath(), folder);
}
