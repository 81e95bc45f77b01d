#pragma once
// CSiteChooserDlg: " 请选择你想浏览的站点及其目录 ", the list of the folders on other peers that
// hold a found file (one line per source, duplicates kept). "浏览目录" opens every selected folder
// inside the program: a peer's "vorn://" folder as a folder page, any other address as a web page
// (nothing a search server named goes to the desktop's opener). Ctrl+A selects every line, and
// again none.

#include <functional>
#include <string>
#include <vector>

#include <wx/listbox.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/views/view_context.h"

class CSiteChooserDlg : public CSkinDialog {
 public:
  CSiteChooserDlg(wxWindow* parent, ViewContext& context, std::vector<std::string> folders);

  wxListBox* List() const { return list_; }
  CColorButton* OpenButton() const { return open_; }
  // In place of the right pane (tests): opens one folder.
  void SetOpener(std::function<void(const std::string&)> open) { opener_ = std::move(open); }

  // Ctrl+A: every line selected, or none when the last Ctrl+A selected them all.
  void ToggleSelectAll();
  // "浏览目录" as a click on it does.
  void OnOpenFolders();

 private:
  void Open(const std::string& folder);

  ViewContext& context_;
  const std::vector<std::string> folders_;
  CSkinBitmap browseOut_, browseIn_;
  wxListBox* list_ = nullptr;
  CColorButton* open_ = nullptr;
  bool selectAll_ = false;
  std::function<void(const std::string&)> opener_;
};
