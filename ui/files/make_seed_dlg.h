#pragma once
// CMakeSeedDlg: the modal dialog " 制作Vorn种子 " in which the user describes a file shown in the
// download-properties dialog and publishes it as a seed. It refuses a file with fewer than four
// mirrors, then a description shorter than 40 bytes of GBK text (make_seed_rules.h), and hands
// NEWSEED to the bridge; the user is told that the request was sent (or could not be), since the
// seed server's answer comes later.

#include <list>
#include <string>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CMakeSeedDlg : public CSkinDialog {
 public:
  CMakeSeedDlg(wxWindow* parent, ViewContext& context, std::string fileName, std::string sizeText, std::string md5,
               std::list<std::string> mirrors, bool directory);

  CSkinEdit* Description() const { return description_; }

  void OnOk();

 private:
  ViewContext& context_;
  std::string fileName_, sizeText_, md5_;
  std::list<std::string> mirrors_;
  bool directory_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_;
  CSkinEdit* description_ = nullptr;
};
